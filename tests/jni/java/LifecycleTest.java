import com.vastra.tovanu.template.BridgeProbe;
import com.vastra.tovanu.template.GameActivity;
import com.vastra.tovanu.template.GameGLView;
import com.vastra.tovanu.template.GameRenderer;
import com.vastra.tovanu.template.PNJni;
import com.vastra.tovanu.template.PubShareService;
import com.vastra.tovanu.template.TestGlContext;
import java.awt.image.BufferedImage;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Arrays;
import java.util.Comparator;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import javax.imageio.ImageIO;

/**
 * Plays the game through the entry points a phone's host calls, from a render thread that owns
 * the GL context and a UI thread that sends input, as the phone does:
 *   java LifecycleTest LIBGAME_WITH_PROBE LIBGL PACKDIR OUTDIR
 */
public final class LifecycleTest {
    private static final int W = 480;
    private static final int H = 800;
    // The toilet level's tools, by their number in the level.
    private static final int SPRAY = 0, SCRUB_BRUSH = 1, SHOWER_HEAD = 2, PAPER_ROLL = 3,
                             PLUNGER = 4, CLEANER = 5, TOILET_BRUSH = 6;
    private static int failures = 0;
    private static GameGLView view;
    private static GameActivity activity;
    private static ExecutorService ui;
    private static String outDir;
    private static Path dir;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAILED: " + what);
        }
    }

    private static void checkpoint(String what) throws Exception {
        System.out.println("checkpoint: " + what + " [" + layers() + "]");
    }

    private static String layers() throws Exception {
        return view.onRenderThread(BridgeProbe::sceneLayers);
    }

    // Window pixels of a design point: 320 points across the window, y up from the bottom.
    private static float px(float x) { return x * W / 320f; }
    private static float py(float y) { return H - y * W / 320f; }

    // A touch from the UI thread at a design point, queued to the render thread before the next
    // frame is asked for.
    private static void touch(int action, float x, float y) throws Exception {
        float wx = px(x), wy = py(y);
        ui.submit(() -> activity.onTouch(action, 0, wx, wy)).get();
    }

    private static void tap(float[] at) throws Exception {
        check(at.length == 2, "a point to tap");
        if (at.length < 2) return;
        touch(GameActivity.ACTION_DOWN, at[0], at[1]);
        view.renderFrames(1);
        touch(GameActivity.ACTION_UP, at[0], at[1]);
        view.renderFrames(1);
    }

    // Down at the first point, one move per frame through the rest, held there for a while,
    // and up at the last.
    private static void drag(float[] path, double holdSeconds) throws Exception {
        check(path.length >= 2, "a path to drag");
        if (path.length < 2) return;
        touch(GameActivity.ACTION_DOWN, path[0], path[1]);
        view.renderFrames(1);
        for (int i = 2; i < path.length; i += 2) {
            touch(GameActivity.ACTION_MOVE, path[i], path[i + 1]);
            view.renderFrames(1);
        }
        waitSeconds(holdSeconds);
        touch(GameActivity.ACTION_UP, path[path.length - 2], path[path.length - 1]);
        view.renderFrames(1);
    }

    // From a point through every target in four even steps each.
    private static float[] pathFrom(float[] from, float[] to) {
        final int steps = 4;
        if (from.length < 2) return new float[0];
        float[] path = new float[2 + to.length * steps];
        path[0] = from[0];
        path[1] = from[1];
        int n = 2;
        for (int t = 0; t + 1 < to.length; t += 2) {
            float lx = path[n - 2], ly = path[n - 1];
            for (int i = 1; i <= steps; i++) {
                path[n++] = lx + (to[t] - lx) * i / steps;
                path[n++] = ly + (to[t + 1] - ly) * i / steps;
            }
        }
        return path;
    }

    // The finger grabs a tool at its reference point, which then follows the finger exactly.
    private static void dragTool(int tool, float[] to, double holdSeconds) throws Exception {
        float[] from = toilet("tool", tool);
        check(from.length == 2 && to.length >= 2, "tool " + tool + " and its targets are there");
        if (from.length < 2 || to.length < 2) return;
        drag(pathFrom(from, to), holdSeconds);
        view.renderFrames(1);
    }

    private static float[] concat(float[] a, float[] b) {
        float[] out = new float[a.length + b.length];
        System.arraycopy(a, 0, out, 0, a.length);
        System.arraycopy(b, 0, out, a.length, b.length);
        return out;
    }

    // Game time: the game steps 1/60 s a frame.
    private static void waitSeconds(double seconds) throws InterruptedException {
        view.renderFrames((int) Math.round(seconds * 60));
    }

    private static float[] button(String picture) throws Exception {
        float[] at = view.onRenderThread(() -> BridgeProbe.buttonOf(picture));
        check(at.length == 2, "a button showing " + picture + " in " + layers());
        return at;
    }

    private static float[] toilet(String what, int index) throws Exception {
        return view.onRenderThread(() -> BridgeProbe.toiletPoints(what, index));
    }

    private static boolean used(int tool) throws Exception {
        return toilet("used", tool).length > 0;
    }

    // The pixel at a design point, from a frame read top row first.
    private static int pixelAt(int[] argb, float x, float y) {
        int wx = Math.min(W - 1, Math.max(0, (int) px(x)));
        int wy = Math.min(H - 1, Math.max(0, (int) py(y)));
        return argb[wy * W + wx];
    }

    /**
     * Background, then foreground with a new GL context: no frame and no music in between, and
     * afterwards every texture and render texture is back, so the frame matches the one before
     * and every probe (design points as x,y pairs) shows the same colour. Returns the frames
     * just before and just after the loss.
     */
    private static int[][] loseTheContext(String name, float[] probes) throws Exception {
        // Two frames in a row tell which pixels stand still; those must come back after the loss.
        view.renderFrames(1);
        int[] before = view.snapshot();
        view.renderFrames(1);
        int[] last = view.snapshot();
        save(last, name + "-before-loss");
        String scene = layers();
        check(view.onRenderThread(BridgeProbe::musicPlaying), "music plays before the background");

        long frames = view.onRenderThread(BridgeProbe::frameCount);
        ui.submit(activity::onPause).get();
        check(!view.onRenderThread(BridgeProbe::musicPlaying), "music paused in the background");
        check(view.onRenderThread(BridgeProbe::frameCount) == frames, "no frame in the background");
        checkpoint("background");

        ui.submit(() -> activity.onResume(true)).get();
        view.renderFrames(1);
        int[] after = view.snapshot();
        save(after, name + "-after-loss");
        long still = 0, same = 0;
        for (int i = 0; i < after.length; i++) {
            if (before[i] != last[i]) continue;
            still++;
            if (after[i] == last[i]) same++;
        }
        check(still > after.length / 2 && same >= still * 99 / 100,
              "the frame after the lost context matches: " + same + " of " + still
                  + " still pixels");
        for (int i = 0; i + 1 < probes.length; i += 2) {
            int was = pixelAt(last, probes[i], probes[i + 1]);
            int now = pixelAt(after, probes[i], probes[i + 1]);
            check(was == now && (was & 0xffffff) != 0,
                  String.format("pixel at (%.0f,%.0f) %08x, after the loss %08x", probes[i],
                                probes[i + 1], was, now));
        }
        check(view.onRenderThread(BridgeProbe::musicPlaying),
              "music plays again in the foreground");
        check(layers().equals(scene), "the same scene after the loss: " + layers());
        checkpoint("foreground after a lost context, " + same + "/" + still
                   + " still pixels equal");
        return new int[][] {last, after};
    }

    // Probes on the sprites the toilet level is made of: the tools still in their tray. The
    // scrub brush, just handed over, pulses for ever, so its centre (on its name plate) moves
    // from frame to frame; the two tools still waiting their turn stand still.
    private static void loseTheContextInTheLevel() throws Exception {
        float[] probes = new float[0];
        for (int tool = SHOWER_HEAD; tool <= PAPER_ROLL; tool++)
            probes = concat(probes, toilet("toolCentre", tool));
        check(probes.length == 4, "two tools to probe: " + probes.length / 2);
        loseTheContext("05-level1", probes);
    }

    private static float[] scene(String what, int index) throws Exception {
        return view.onRenderThread(() -> BridgeProbe.scenePoints(what, index));
    }

    private static boolean near(int a, int b, int tolerance) {
        for (int shift = 0; shift <= 16; shift += 8)
            if (Math.abs(((a >> shift) & 0xff) - ((b >> shift) & 0xff)) > tolerance) return false;
        return true;
    }

    /**
     * The drawing studio over the display scene: a stroke drawn by a finger lives in the
     * canvas's render texture, which comes back after a lost context; the menu key does
     * nothing there, the back key leaves, and the doodle lies on the display scene's picture.
     */
    private static void drawInTheStudio(int[] display) throws Exception {
        float[] displayPicture = scene("displayPicture", 0);
        check(displayPicture.length == 3, "the display scene's picture");
        tap(button("ui_draw_button1.png"));
        waitSeconds(0.5);
        check(layers().contains("DrawScene"), "the studio after the draw button: " + layers());
        float[] studioPicture = scene("studioPicture", 0);
        check(studioPicture.length == 3, "the studio's picture");
        int[] blank = view.snapshot();
        save(blank, "09-studio");

        // A stroke across the picture with the pen the studio starts with.
        final float y = 300;
        float[] stroke = new float[2 * 26];
        for (int i = 0; i < 26; i++) {
            stroke[2 * i] = 60 + 8 * i;
            stroke[2 * i + 1] = y;
        }
        drag(stroke, 0);
        view.renderFrames(1);
        int[] drawn = view.snapshot();
        save(drawn, "10-studio-stroke");
        float[] probes = new float[10];
        for (int i = 0; i < 5; i++) {
            probes[2 * i] = 80 + 40 * i;
            probes[2 * i + 1] = y;
        }
        for (int i = 0; i < probes.length; i += 2) {
            int was = pixelAt(blank, probes[i], probes[i + 1]);
            int now = pixelAt(drawn, probes[i], probes[i + 1]);
            check(!near(was, now, 24), String.format("the stroke at (%.0f,%.0f): %08x, before %08x",
                                                      probes[i], probes[i + 1], now, was));
        }
        checkpoint("studio, a stroke drawn");

        // The menu key does nothing: the studio stays, and the stroke with it.
        PNJni.calls.clear();
        ui.submit(() -> activity.onKeyDown(GameActivity.KEY_MENU)).get();
        view.renderFrames(2);
        check(layers().contains("DrawScene"), "the studio after the menu key: " + layers());
        check(PNJni.calls.isEmpty(), "the menu key calls no host service: " + PNJni.calls);
        int[] afterMenu = view.snapshot();
        for (int i = 0; i < probes.length; i += 2)
            check(pixelAt(afterMenu, probes[i], probes[i + 1])
                      == pixelAt(drawn, probes[i], probes[i + 1]),
                  "the stroke after the menu key");
        checkpoint("studio, menu key: nothing happens");

        int[][] loss = loseTheContext("11-studio", probes);
        for (int i = 0; i < probes.length; i += 2)
            check(pixelAt(loss[1], probes[i], probes[i + 1])
                      == pixelAt(drawn, probes[i], probes[i + 1]),
                  String.format("the stroke at (%.0f,%.0f) after the loss", probes[i],
                                probes[i + 1]));

        // The back key leaves the studio with the doodle.
        ui.submit(() -> activity.onKeyDown(GameActivity.KEY_BACK)).get();
        waitSeconds(0.5);
        check(layers().contains("MLV_DisplayScene") && !layers().contains("DrawScene"),
              "the display scene after the studio's back key: " + layers());
        check(scene("doodle", 0).length > 0, "the display scene holds the doodle");
        int[] withDoodle = view.snapshot();
        save(withDoodle, "12-display-doodle");
        if (displayPicture.length < 3 || studioPicture.length < 3) return;
        // The studio shows the picture at its own place and size; the display scene smaller.
        int shown = 0;
        for (int i = 0; i < probes.length; i += 2) {
            float dx = displayPicture[0] + (probes[i] - studioPicture[0]) * displayPicture[2];
            float dy = displayPicture[1] + (probes[i + 1] - studioPicture[1]) * displayPicture[2];
            int ink = pixelAt(drawn, probes[i], probes[i + 1]);
            int now = pixelAt(withDoodle, dx, dy);
            int was = pixelAt(display, dx, dy);
            if (near(now, ink, 40) && !near(now, was, 24)) shown++;
            else
                System.out.println(String.format(
                    "doodle probe (%.0f,%.0f): %08x, ink %08x, picture before %08x", dx, dy, now,
                    ink, was));
        }
        check(shown >= 4, "the stroke on the display picture at " + shown + " of 5 probes");
        checkpoint("display scene with the doodle");
    }

    // The start scene's gift button, the hub's cell of a game (from 0) and the instruction
    // screen's start, to the game scene whose layer is named.
    private static void openFromTheGift(int cell, String game) throws Exception {
        tap(button("ui_gift.png"));
        waitSeconds(0.6);
        check(layers().contains("MiniGameMainPage"), "the hub after the gift: " + layers());
        tap(scene("hubCell", cell));
        waitSeconds(0.3);
        tap(button("start.png"));
        waitSeconds(0.6);
        check(layers().contains(game), "the game " + game + ": " + layers());
    }

    /**
     * The hub's catch game: the device's tilt, sent from the UI thread as the sensor reports
     * it (m/s^2, the reaction to gravity), moves the box on the render thread. Then out
     * through the pause menu and the hub's close button, back to the start scene.
     */
    private static void tiltInTheCatchGame() throws Exception {
        openFromTheGift(7, "MiniGameGetThingScene");
        tap(new float[] {20, 20});  // the tap screen
        view.onRenderThread(() -> {
            BridgeProbe.installAccelerationCounter();
            return null;
        });
        float[] start = scene("catchBox", 0);
        check(start.length == 2, "the catch game's box");
        if (start.length < 2) return;
        // Tilted right by 0.4 g, about 24 degrees: the sensor reads -0.4 g on x.
        final float g = 9.80665f;
        final int frames = 16;
        for (int i = 0; i < frames; i++) {
            long t = 1_000_000_000L + i * 16_666_667L;
            ui.submit(() -> activity.onSensorChanged(-0.4f * g, 0, 0.92f * g, t)).get();
            view.renderFrames(1);
        }
        float[] right = scene("catchBox", 0);
        float[] reading = scene("lastReading", 0);
        save(view.snapshot(), "13-catch-tilted");
        // 0.4 g is 5 points a frame; the first reading moves the box from the frame after it.
        float moved = right[0] - start[0];
        check(moved >= 5 * (frames - 2) && moved <= 5 * frames + 0.01f,
              "tilted right, the box moves right by " + moved);
        check(Math.abs(reading[0] - 0.4f) < 1e-4 && Math.abs(reading[2] + 0.92f) < 1e-4,
              String.format("the reading in g: %.3f %.3f %.3f", reading[0], reading[1],
                            reading[2]));
        for (int i = 0; i < frames; i++) {
            ui.submit(() -> activity.onSensorChanged(0.4f * g, 0, 0.92f * g, 0)).get();
            view.renderFrames(1);
        }
        float[] back = scene("catchBox", 0);
        check(Math.abs(back[0] - start[0]) <= 5.01f, "tilted left, the box comes back: " + back[0]
                                                         + " from " + start[0]);
        check(scene("lastReading", 0)[3] == 2 * frames, "every reading arrives once");
        check(scene("readingsOffThread", 0).length == 0, "readings handled off the render thread");
        checkpoint("catch game, the box follows the tilt: " + start[0] + " -> " + right[0] + " -> "
                   + back[0]);

        tap(button("pause1.png"));
        tap(button("quit1.png"));
        waitSeconds(0.3);
        check(layers().contains("MiniGameMainPage"), "the hub after quitting: " + layers());
        tap(button("x1.png"));
        waitSeconds(1.0);  // the hub closes after 0.6 s
    }

    private static final float GRAVITY = 9.80665f;

    // The device tilted so the game reads `g` on x (positive to the right): the sensor reports
    // the reaction to gravity in m/s^2, so it reads the opposite.
    private static void tiltBy(float g, long frame) throws Exception {
        long t = 2_000_000_000L + frame * 16_666_667L;
        float z = (float) Math.sqrt(Math.max(0, 1 - g * g)) * GRAVITY;
        ui.submit(() -> activity.onSensorChanged(-g * GRAVITY, 0, z, t)).get();
    }

    // The shortest signed way from x to `to` across the wrap at 0 and 320.
    private static float wayTo(float from, float to) {
        float right = (to - from + 640) % 320f;
        return right <= 160 ? right : right - 320;
    }

    // Frames until the jumper, from height y at vertical speed v, is at height `at` (rising
    // first, 0.25 less speed a frame); -1 when it is not within four seconds.
    private static int framesToHeight(float y, float v, float at) {
        for (int t = 1; t <= 240; t++) {
            float before = y;
            v -= 0.25f;
            y += v;
            if ((before - at) * (y - at) <= 0 || Math.abs(y - at) < 20) return t;
        }
        return -1;
    }

    /**
     * A child's steering in points a frame (7.5 at most either way): towards the highest piece
     * it can still reach in time; retiring, away from the nearest piece around it, so that it
     * falls and the round ends.
     */
    private static float steering(float[] jumper, float[] pieces, boolean retire) {
        float x = jumper[0], y = jumper[1], v = jumper[2], reach = jumper[5];
        float bestY = -1e9f, way = 0, nearest = 1e9f;
        boolean found = false;
        for (int i = 0; i + 1 < pieces.length; i += 2) {
            float d = wayTo(x, pieces[i]), py = pieces[i + 1];
            if (retire) {
                if (Math.abs(d) < Math.abs(nearest) && py < y + 200 && py > y - 300) nearest = d;
                continue;
            }
            int t = framesToHeight(y, v, py);
            if (t < 0 || Math.abs(d) - reach + 4 > 7.5f * t) continue;
            if (py > bestY) {
                bestY = py;
                way = d;
                found = true;
            }
        }
        if (retire) return nearest < 1e9f ? (nearest > 0 ? -7.5f : 7.5f) : 0;
        return found ? Math.max(-7.5f, Math.min(7.5f, way)) : 0;
    }

    /**
     * The hub's jump game played by tilting alone. Before the tap the character hops in place
     * and the tilt steers it: 0.4 g is 5 points a frame, and a steeper tilt stops at 7.5. Then
     * a round: the tilt takes it from piece to piece up past a score of 300, where the leap
     * alone ends near 135, and away from them until it falls out; the result shows the score
     * and stores it as the best. Out through the hub's close button to the start scene.
     */
    private static void tiltInTheJumpGame() throws Exception {
        openFromTheGift(4, "MiniGameJumpScene");
        float[] start = scene("jumper", 0);
        check(start.length == 6, "the jump game's character");
        if (start.length < 6) return;

        long reading = 0;
        final int frames = 16;
        for (int i = 0; i < frames; i++) {
            tiltBy(0.4f, reading++);
            view.renderFrames(1);
        }
        float[] right = scene("jumper", 0);
        save(view.snapshot(), "14-jump-tilted");
        // A landing frame of the hop does not move it; the first reading moves it a frame late.
        float moved = right[0] - start[0];
        check(Math.abs(right[3] - 5) < 1e-4 && moved >= 5 * (frames - 3) && moved <= 5 * frames,
              "tilted right by 0.4 g, it hops right at " + right[3] + " a frame, by " + moved);
        for (int i = 0; i < frames; i++) {
            tiltBy(-0.8f, reading++);
            view.renderFrames(1);
        }
        float[] left = scene("jumper", 0);
        moved = left[0] - right[0];
        check(Math.abs(left[3] + 7.5f) < 1e-4 && moved <= -7.5f * (frames - 3)
                  && moved >= -7.5f * frames,
              "tilted left by 0.8 g, it hops left at the most, " + left[3] + ", by " + moved);
        float[] game = scene("jumpGame", 0);
        check(left[4] == 0 && game[0] == 0, "still hopping before the tap, score " + game[0]);
        checkpoint("jump game, the tilt steers the hop: " + start[0] + " -> " + right[0] + " -> "
                   + left[0]);

        tap(new float[] {20, 20});  // the tap screen: the leap
        int played = 0;
        boolean looked = false;
        for (; played < 60 * 90 && game[2] == 0; played++) {
            float[] jumper = scene("jumper", 0);
            float speed = steering(jumper, scene("jumpPieces", 0), game[0] >= 300);
            tiltBy(speed / 12.5f, reading++);
            view.renderFrames(1);
            game = scene("jumpGame", 0);
            if (!looked && game[0] > 200) {
                save(view.snapshot(), "15-jump-climbing");
                looked = true;
            }
        }
        view.renderFrames(1);
        game = scene("jumpGame", 0);
        int score = (int) game[0];
        check(layers().contains("MiniGameGameOver"), "the round over after " + played + " frames: "
                                                         + layers());
        check(score >= 300, "climbed by the tilt to " + score);
        check(game[1] == score, "the display shows the score: " + game[1]);

        waitSeconds(1.1);
        tap(button("ok1.png"));
        waitSeconds(0.6);
        float[] result = scene("result", 0);
        check(result.length == 3 && result[0] == score && result[1] == (int) (score * 0.002)
                  && result[2] == score,
              "the result shows the score " + score + ", its coins and the best: "
                  + Arrays.toString(result));
        check(scene("jumpGame", 0)[3] == score, "the best stored");
        save(view.snapshot(), "16-jump-result");
        checkpoint("jump game, a round tilted to " + score + " in " + played + " frames");

        tap(button("done1.png"));
        waitSeconds(0.3);
        check(layers().contains("MiniGameMainPage"), "the hub after the result: " + layers());
        tap(button("x1.png"));
        waitSeconds(1.0);  // the hub closes after 0.6 s
    }

    private static void save(int[] argb, String name) throws Exception {
        BufferedImage image = new BufferedImage(W, H, BufferedImage.TYPE_INT_ARGB);
        image.setRGB(0, 0, W, H, argb, 0, W);
        ImageIO.write(image, "png", new File(outDir, name + ".png"));
    }

    private static long litPixels(int[] argb) {
        long n = 0;
        for (int p : argb) if ((p & 0xffffff) != 0) n++;
        return n;
    }

    public static void main(String[] args) {
        // A thrown check must end the run: the render and UI threads would keep the JVM alive.
        try {
            play(args);
        } catch (Throwable t) {
            t.printStackTrace(System.out);
            check(false, "the play threw " + t);
        }
        System.out.println(failures == 0 ? "1 passed, 0 failed" : "0 passed, 1 failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void play(String[] args) throws Exception {
        System.load(args[0]);
        System.load(args[1]);
        String pack = args[2];
        outDir = args[3];
        new File(outDir).mkdirs();
        File[] old = new File(outDir).listFiles((d, name) -> name.endsWith(".png"));
        if (old != null) for (File f : old) f.delete();
        dir = Files.createTempDirectory("lifecycle-test");
        view = new GameGLView(new TestGlContext(), W, H, dir.toString() + "/", pack,
                              BridgeProbe::useSilentAudio);
        activity = new GameActivity(view);
        ui = Executors.newSingleThreadExecutor(r -> new Thread(r, "UIThread"));

        // Start scene.
        view.renderFrames(150);
        check(view.failure() == null, "render thread: " + view.failure());
        check(layers().contains("MLV_StartScene"), "start scene first: " + layers());
        int[] start = view.snapshot();
        save(start, "01-start");
        check(litPixels(start) > W * H / 2, "the start scene is drawn");
        checkpoint("start scene");

        tiltInTheCatchGame();
        check(layers().contains("MLV_StartScene"), "the start scene after the hub: " + layers());
        tiltInTheJumpGame();
        check(layers().contains("MLV_StartScene"), "the start scene after the jump game: "
                                                       + layers());

        // The start button, tapped on the UI thread at its window pixel.
        float sx = px(160), sy = py(201.6f);
        ui.submit(() -> activity.onTouch(GameActivity.ACTION_DOWN, 0, sx, sy)).get();
        view.renderFrames(2);
        ui.submit(() -> activity.onTouch(GameActivity.ACTION_UP, 0, sx, sy)).get();
        view.renderFrames(30);
        check(layers().contains("MLV_SelectLevelScene"), "the map after start: " + layers());
        save(view.snapshot(), "02-map");
        checkpoint("map, the car drives");

        // The car reaches the first house and the level intro opens by itself.
        view.renderFrames(180);
        check(layers().contains("MLV_SelectLevelTipLayer"), "the first level's intro: " + layers());
        save(view.snapshot(), "03-intro");
        checkpoint("level 1 intro");

        // The intro's play button opens the toilet level.
        tap(button("ui_tsjm_qq_3.png"));
        waitSeconds(0.8);
        check(layers().contains("MLV_StoolCleanScene"), "the toilet level after play: " + layers());
        checkpoint("level 1 opens");

        // The spray over every stain, the first step of the level.
        dragTool(SPRAY, toilet("stains", 0), 0);
        waitSeconds(0.5);
        check(used(SPRAY), "the spray step is done");
        save(view.snapshot(), "04-level1-sprayed");
        checkpoint("level 1, stains sprayed");

        loseTheContextInTheLevel();

        // The rest of the level as a child plays it, every point read from the scene anew.
        // The brush scrubs one stain per drag, the lowest still dirty first, so it reaches it
        // over clean ones only.
        for (int round = 0; round < 8; round++) {
            float[] dirty = toilet("dirtyStains", 0);
            if (dirty.length == 0) break;
            int lowest = 0;
            for (int i = 2; i < dirty.length; i += 2)
                if (dirty[i + 1] < dirty[lowest + 1]) lowest = i;
            dragTool(SCRUB_BRUSH, new float[] {dirty[lowest], dirty[lowest + 1]}, 0);
            waitSeconds(1.6);  // the scrub, then the bubbles grow and the brush is free again
        }
        check(used(SCRUB_BRUSH), "every stain scrubbed");
        checkpoint("level 1, stains scrubbed");

        dragTool(SHOWER_HEAD, toilet("bubbles", 0), 0);
        waitSeconds(1.0);  // the last bubbles shrink away and the fresh drops settle
        check(used(SHOWER_HEAD), "the bubbles rinsed");
        float[] drops = toilet("drops", 0);
        check(drops.length == 6, "three drops to wipe: " + drops.length / 2);
        drag(pathFrom(toilet("toolCentre", PAPER_ROLL), drops), 0);
        waitSeconds(0.5);
        check(used(PAPER_ROLL), "the drops wiped");
        checkpoint("level 1, rinsed and wiped");

        tap(toilet("closedSeat", 0));
        waitSeconds(0.5);
        dragTool(PLUNGER, toilet("bowl", 0), 0);
        waitSeconds(3.5);
        check(used(PLUNGER), "the bowl plunged");
        for (int round = 0; round < 6; round++) {
            float[] arrow = toilet("cleanerArrow", 0);
            if (arrow.length == 0) break;
            dragTool(CLEANER, arrow, 0);
            waitSeconds(1.8);  // three drops fall, then the patch grows
        }
        check(used(CLEANER), "the cleaner squeezed at every arrow");
        checkpoint("level 1, seat open, plunged, cleaner in");

        // The toilet brush over the three patches and the limescale, held there a while.
        float[] patches = toilet("patches", 0);
        check(patches.length == 6, "three patches to brush: " + patches.length / 2);
        float[] scale = toilet("limescale", 0);
        dragTool(TOILET_BRUSH, concat(patches, toilet("limescale", 0)), 2.2);
        waitSeconds(0.5);
        check(used(TOILET_BRUSH), "the bowl brushed");
        check(toilet("limescale", 0).length == 0, "the limescale gone");

        tap(toilet("handle", 0));
        waitSeconds(3.2);
        check(toilet("passed", 0).length > 0, "the level passed after the flush");
        save(view.snapshot(), "06-level1-flushed");
        checkpoint("level 1, brushed and flushed");

        // The display scene shows the clean toilet; its save button writes the picture and
        // asks the album, whose answer comes back from the UI thread.
        waitSeconds(2.5);
        check(layers().contains("MLV_DisplayScene"),
              "the display scene after the level: " + layers());
        check(view.onRenderThread(() -> BridgeProbe.storedBool("LEVEL_1_PASSED")),
              "the passed level is stored");
        waitSeconds(1.6);  // the buttons are in place
        int[] display = view.snapshot();
        save(display, "07-display");
        checkpoint("display scene");

        PNJni.calls.clear();
        tap(button("ui_save_1.png"));
        String picture = dir.toString() + "/0.png";
        check(PNJni.calls.contains("saveToAlbumWithFile " + picture),
              "the album asked: " + PNJni.calls);
        check(new File(picture).length() > 0, "the picture written: " + picture);
        if (new File(picture).exists()) {
            Files.copy(Path.of(picture), Path.of(outDir, "08-saved-picture.png"),
                       StandardCopyOption.REPLACE_EXISTING);
            // The picture is drawn in the context made after the loss: it shows the screen
            // without the buttons and stars, so most of it matches the frame.
            BufferedImage saved = ImageIO.read(new File(picture));
            long equal = 0;
            if (saved != null && saved.getWidth() == W && saved.getHeight() == H) {
                int[] rgb = saved.getRGB(0, 0, W, H, null, 0, W);
                for (int i = 0; i < rgb.length; i++)
                    if ((rgb[i] & 0xffffff) == (display[i] & 0xffffff)) equal++;
            }
            check(equal > (long) W * H * 8 / 10,
                  "the saved picture shows the screen: " + equal + " of " + W * H + " pixels");
            System.out.println("saved picture: " + equal + " of " + W * H + " pixels as on screen");
        }
        check(view.onRenderThread(BridgeProbe::cakePicture) == 0,
              "no picture counted before the answer");
        ui.submit(() -> activity.onPictureSaved(true)).get();
        view.renderFrames(1);
        check(view.onRenderThread(BridgeProbe::cakePicture) == 1, "a saved picture counts once");
        checkpoint("picture saved, CAKE_PICTURE " + view.onRenderThread(BridgeProbe::cakePicture));

        drawInTheStudio(display);

        // The back key asks the host for its exit question through the bridge.
        PNJni.calls.clear();
        ui.submit(() -> activity.onKeyDown(GameActivity.KEY_BACK)).get();
        view.renderFrames(2);
        check(PNJni.calls.contains("showExitConfirmDlg"), "back key asks to exit: " + PNJni.calls);
        checkpoint("back key, exit question asked");

        PNJni.calls.clear();
        String before = layers();
        ui.submit(() -> activity.onKeyDown(GameActivity.KEY_MENU)).get();
        view.renderFrames(2);
        check(PNJni.calls.isEmpty() && layers().equals(before),
              "the menu key does nothing: " + PNJni.calls + " " + layers());

        // Many threads at once: touches queued by the UI thread and touches and album answers
        // called straight from another thread, all while frames run. Each touch begins and is
        // cancelled at an empty corner, so nothing on the screen reacts to it.
        view.onRenderThread(() -> {
            BridgeProbe.installTouchCounter();
            return null;
        });
        int picturesBefore = view.onRenderThread(BridgeProbe::cakePicture);
        final int perThread = 5000;
        final float cx = px(4), cy = py(4);
        Thread queued = new Thread(() -> {
            for (int i = 0; i < perThread; i++) {
                activity.onTouch(GameActivity.ACTION_DOWN, 1, cx, cy);
                activity.onTouch(GameActivity.ACTION_CANCEL, 1, cx, cy);
            }
        }, "UIThread-2");
        Thread direct = new Thread(() -> {
            for (int i = 0; i < perThread; i++) {
                GameRenderer.nativeTouchesBegin(2, cx, cy);
                GameRenderer.nativeTouchesCancel(2, cx, cy);
                if (i % (perThread / 100) == 0) PubShareService.pictureDidSave(1);
            }
        }, "AlbumThread");
        queued.start();
        direct.start();
        view.renderFrames(600);
        queued.join();
        direct.join();
        view.renderFrames(2);
        long began = view.onRenderThread(BridgeProbe::touchesBegan);
        long wrong = view.onRenderThread(BridgeProbe::touchesOnWrongThread);
        check(began == 2L * perThread, "every touch arrives once: " + began);
        check(wrong == 0, "touches handled off the render thread: " + wrong);
        int answered = view.onRenderThread(BridgeProbe::cakePicture) - picturesBefore;
        check(answered == 100, "every album answer counts once: " + answered);
        checkpoint("stress: " + began + " touches, 100 album answers from two threads");

        long drawn = view.framesDrawn();
        ui.shutdown();
        view.shutdown();
        System.out.println(drawn + " frames drawn");
        try (var files = Files.walk(dir)) {
            files.sorted(Comparator.reverseOrder()).forEach(f -> f.toFile().delete());
        }
    }
}
