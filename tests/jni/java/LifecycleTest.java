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
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import javax.imageio.ImageIO;

/**
 * Plays the game through the entry points a phone's host calls, from a render thread that owns
 * the GL context and a UI thread that sends input, as the phone does:
 *   java LifecycleTest LIBGAME LIBPROBE LIBGL PACKDIR OUTDIR
 */
public final class LifecycleTest {
    private static final int W = 480;
    private static final int H = 800;
    private static int failures = 0;
    private static GameGLView view;
    private static String outDir;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAILED: " + what);
        }
    }

    private static void checkpoint(String what) throws Exception {
        System.out.println("checkpoint: " + what + " [" + view.onRenderThread(BridgeProbe::sceneLayers) + "]");
    }

    private static String layers() throws Exception {
        return view.onRenderThread(BridgeProbe::sceneLayers);
    }

    // Window pixels of a design point: 320 points across the window, y up from the bottom.
    private static float px(float x) { return x * W / 320f; }
    private static float py(float y) { return H - y * W / 320f; }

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

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        System.load(args[1]);
        System.load(args[2]);
        String pack = args[3];
        outDir = args[4];
        new File(outDir).mkdirs();
        Path dir = Files.createTempDirectory("lifecycle-test");
        view = new GameGLView(new TestGlContext(), W, H, dir.toString() + "/", pack,
                              BridgeProbe::useSilentAudio);
        GameActivity activity = new GameActivity(view);
        ExecutorService ui = Executors.newSingleThreadExecutor(r -> new Thread(r, "UIThread"));

        // Start scene.
        view.renderFrames(150);
        check(view.failure() == null, "render thread: " + view.failure());
        check(layers().contains("MLV_StartScene"), "start scene first: " + layers());
        int[] start = view.snapshot();
        save(start, "01-start");
        check(litPixels(start) > W * H / 2, "the start scene is drawn");
        checkpoint("start scene");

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
        checkpoint("level 1 intro");

        // Two frames in a row tell which pixels stand still; those must come back after the loss.
        view.renderFrames(1);
        int[] before = view.snapshot();
        view.renderFrames(1);
        int[] last = view.snapshot();
        save(last, "03-intro-before-loss");
        check(view.onRenderThread(BridgeProbe::musicPlaying), "music plays before the background");

        // Background: the game pauses, the music pauses, no frame runs.
        long frames = view.onRenderThread(BridgeProbe::frameCount);
        ui.submit(activity::onPause).get();
        check(!view.onRenderThread(BridgeProbe::musicPlaying), "music paused in the background");
        check(view.onRenderThread(BridgeProbe::frameCount) == frames, "no frame in the background");
        checkpoint("background");

        // Foreground with a new context: every texture and render texture is back.
        ui.submit(() -> activity.onResume(true)).get();
        view.renderFrames(1);
        int[] after = view.snapshot();
        save(after, "04-intro-after-loss");
        long still = 0, same = 0;
        for (int i = 0; i < after.length; i++) {
            if (before[i] != last[i]) continue;
            still++;
            if (after[i] == last[i]) same++;
        }
        check(still > after.length / 2 && same >= still * 99 / 100,
              "the frame after the lost context matches: " + same + " of " + still + " still pixels");
        check(view.onRenderThread(BridgeProbe::musicPlaying), "music plays again in the foreground");
        check(layers().contains("MLV_SelectLevelTipLayer"), "still the intro: " + layers());
        checkpoint("foreground after a lost context, " + same + "/" + still + " still pixels equal");

        // The album's answer arrives on the host's own thread; the game takes it on the next frame.
        int pictures = view.onRenderThread(BridgeProbe::cakePicture);
        ui.submit(() -> activity.onPictureSaved(true)).get();
        view.renderFrames(1);
        check(view.onRenderThread(BridgeProbe::cakePicture) == pictures + 1, "a saved picture counts once");
        checkpoint("picture saved, CAKE_PICTURE " + view.onRenderThread(BridgeProbe::cakePicture));

        // The back key asks the host for its exit question through the bridge.
        PNJni.calls.clear();
        ui.submit(() -> activity.onKeyDown(GameActivity.KEY_BACK)).get();
        view.renderFrames(2);
        check(PNJni.calls.contains("showExitConfirmDlg"), "back key asks to exit: " + PNJni.calls);
        checkpoint("back key, exit question asked");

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
        check(view.onRenderThread(BridgeProbe::cakePicture) == picturesBefore + 100,
              "every album answer counts once: " + (view.onRenderThread(BridgeProbe::cakePicture) - picturesBefore));
        checkpoint("stress: " + began + " touches, 100 album answers from two threads");

        ui.shutdown();
        view.shutdown();
        System.out.println(failures == 0 ? "1 passed, 0 failed" : "0 passed, 1 failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
