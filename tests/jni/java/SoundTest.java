import com.vastra.tovanu.template.BridgeProbe;
import com.vastra.tovanu.template.GameActivity;
import com.vastra.tovanu.template.GameGLView;
import com.vastra.tovanu.template.GameRenderer;
import com.vastra.tovanu.template.GameSound;
import com.vastra.tovanu.template.PackageAssets;
import com.vastra.tovanu.template.SoundProbe;
import com.vastra.tovanu.template.TestGlContext;
import java.io.File;
import java.io.FileOutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipOutputStream;

/**
 * Starts the game as a phone's host does, its files in the application package and its sound
 * played by the host's GameSound, and checks what the game asks the players for: the start-up
 * sounds, the start button's effect, and the hold in the background:
 *   java SoundTest LIBGAME_WITH_PROBE LIBGL PACKDIR
 */
public final class SoundTest {
    private static final int W = 480;
    private static final int H = 800;
    private static final String[] START_EFFECTS = {
        "sub_button.wav", "main_button.wav", "penwu.mp3", "drill.mp3",  "flush.wav", "shuaya.mp3",
        "chuifeng.mp3",   "jianzi.mp3",      "cheer.mp3", "shower.mp3", "tuizi.mp3",
    };
    private static int failures = 0;

    // The looped effects heard now; one-shots run out by the wall clock, which the test does
    // not hold.
    private static List<String> audibleLoops(GameSound sound) {
        List<String> out = new ArrayList<>(sound.audibleEffects());
        out.retainAll(List.of("chuifeng.mp3", "lagan.mp3"));
        return out;
    }

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAILED: " + what);
        }
    }

    private static File packageOf(Path pack, Path dir) throws Exception {
        File zipFile = dir.resolve("app.zip").toFile();
        try (ZipOutputStream out = new ZipOutputStream(new FileOutputStream(zipFile));
             Stream<Path> files = Files.walk(pack)) {
            for (Path p : (Iterable<Path>) files.filter(Files::isRegularFile)::iterator) {
                out.putNextEntry(new ZipEntry("assets/" + pack.relativize(p).toString()));
                out.write(Files.readAllBytes(p));
                out.closeEntry();
            }
        }
        return zipFile;
    }

    public static void main(String[] args) {
        try {
            play(args);
        } catch (Throwable t) {
            t.printStackTrace(System.out);
            check(false, "the test threw " + t);
        }
        System.out.println(failures == 0 ? "1 passed, 0 failed" : "0 passed, 1 failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void play(String[] args) throws Exception {
        System.load(args[0]);
        System.load(args[1]);
        Path dir = Files.createTempDirectory("sound-test");
        File zipFile = packageOf(Path.of(args[2]), dir);
        ExecutorService ui = Executors.newSingleThreadExecutor(r -> new Thread(r, "UIThread"));
        try (ZipFile zip = new ZipFile(zipFile)) {
            GameSound sound = new GameSound(new PackageAssets(zip, "assets/"));
            GameGLView view = new GameGLView(new TestGlContext(), W, H,
                                             dir.resolve("data").toString() + "/",
                                             new PackageAssets(zip, "assets/"), sound, null);
            GameActivity activity = new GameActivity(view);
            view.renderFrames(120);
            check(view.failure() == null, "render thread: " + view.failure());
            check(view.onRenderThread(SoundProbe::playsThroughHost), "the host plays the sound");
            check(view.onRenderThread(BridgeProbe::sceneLayers).contains("MLV_StartScene"),
                  "the start scene runs");

            // Start-up: the music and the eleven effects preloaded in order, by their package
            // names, then the music on, looped, at 0.8.
            List<String> calls = sound.calls();
            int at = calls.indexOf("preloadMusic game.mp3");
            check(at >= 0, "the music is preloaded: " + calls);
            for (String effect : START_EFFECTS) {
                int next = calls.indexOf("preloadEffect " + effect);
                check(next > at, effect + " preloaded in its turn: " + calls);
                at = Math.max(at, next);
            }
            int music = calls.indexOf("playMusic game.mp3 loop");
            check(music > at, "then the music plays looped: " + calls);
            check(calls.indexOf("setMusicVolume 0.8") > music, "at 0.8: " + calls);
            check(sound.decoded("sub_button.wav") && sound.decoded("game.mp3"),
                  "the sounds were read from the package");
            check(sound.isMusicPlaying() && sound.musicFile().equals("game.mp3"),
                  "the host's music player has the game's music");
            check(view.onRenderThread(BridgeProbe::musicPlaying), "the game hears its music on");

            // The start button: its effect reaches the host, and the map opens.
            float sx = 160 * W / 320f, sy = H - 201.6f * W / 320f;
            ui.submit(() -> activity.onTouch(GameActivity.ACTION_DOWN, 0, sx, sy)).get();
            view.renderFrames(2);
            int before = sound.calls().size();
            ui.submit(() -> activity.onTouch(GameActivity.ACTION_UP, 0, sx, sy)).get();
            view.renderFrames(30);
            List<String> tapped = sound.calls().subList(before, sound.calls().size());
            check(tapped.indexOf("playEffect sub_button.wav") == 0,
                  "the start button's effect: " + tapped);
            check(view.onRenderThread(BridgeProbe::sceneLayers).contains("MLV_SelectLevelScene"),
                  "the map after start");

            // Players handed over once the game runs are refused: the game keeps its own.
            GameSound late = new GameSound(null);
            view.onRenderThread(() -> {
                GameRenderer.nativeSetSound(late);
                return null;
            });
            check(late.calls().isEmpty(), "late players are not used: " + late.calls());

            // A missing sound never reaches the host; a looped one plays until stopped.
            before = sound.calls().size();
            check(view.onRenderThread(() -> SoundProbe.playEffect("none.wav", false)) == 0,
                  "a missing sound starts nothing");
            check(sound.calls().size() == before, "a missing sound is not asked of the host");
            int dryer = view.onRenderThread(() -> SoundProbe.playEffect("chuifeng.mp3", true));
            int reel = view.onRenderThread(() -> SoundProbe.playEffect("lagan.mp3", true));
            check(dryer != 0 && reel != 0 && dryer != reel, "two looped effects start");
            view.onRenderThread(() -> {
                SoundProbe.pauseEffect(dryer);  // the game's own pause
                return null;
            });
            check(audibleLoops(sound).equals(List.of("lagan.mp3")),
                  "the paused one is silent: " + sound.audibleEffects());

            // The background: the game pauses its music and the host holds the rest.
            ui.submit(activity::onPause).get();
            view.onRenderThread(() -> null);
            List<String> away = sound.calls();
            int pausedMusic = away.lastIndexOf("pauseMusic");
            check(pausedMusic >= 0 && away.lastIndexOf("pauseAll") > pausedMusic,
                  "music paused, then everything held: " + away.subList(before, away.size()));
            check(sound.isHeld() && sound.audibleEffects().isEmpty() && !sound.musicAudible(),
                  "nothing is heard in the background: " + sound.audibleEffects());
            check(!view.onRenderThread(BridgeProbe::musicPlaying), "the game hears no music");
            check(view.onRenderThread(() -> SoundProbe.effectPlaying(reel)),
                  "a held effect is not over");

            // Back: the loop goes on, the music resumes, the game's own pause stays.
            ui.submit(() -> activity.onResume(false)).get();
            view.renderFrames(1);
            List<String> back = sound.calls();
            int resumed = back.lastIndexOf("resumeAll");
            check(resumed > 0 && back.lastIndexOf("resumeMusic") > resumed,
                  "held sound let go, then the music resumed");
            check(audibleLoops(sound).equals(List.of("lagan.mp3")),
                  "the held loop goes on, the paused one stays: " + sound.audibleEffects());
            check(sound.musicAudible(), "the music is heard again");
            check(view.onRenderThread(BridgeProbe::musicPlaying), "the game hears its music");
            view.onRenderThread(() -> {
                SoundProbe.stopEffect(reel);
                SoundProbe.stopEffect(dryer);
                return null;
            });
            List<String> live = sound.liveEffects();
            check(!live.contains("lagan.mp3") && !live.contains("chuifeng.mp3"),
                  "stopped loops are gone: " + live);
            view.shutdown();
        } finally {
            ui.shutdown();
        }
    }
}
