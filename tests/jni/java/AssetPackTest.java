import com.vastra.tovanu.template.AssetProbe;
import com.vastra.tovanu.template.BridgeProbe;
import com.vastra.tovanu.template.GameGLView;
import com.vastra.tovanu.template.PackageAssets;
import com.vastra.tovanu.template.TestGlContext;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.FileOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipOutputStream;
import javax.imageio.ImageIO;

/**
 * Starts the game as a phone's host does, with its files only inside the application package
 * (a zip file read through PackageAssets) and no resource folder on disk, and checks that a
 * picture, the pack's label font and a sound come from it and that no name from outside leaves
 * it:
 *   java AssetPackTest LIBGAME_WITH_PROBE LIBGL PACKDIR OUTDIR
 */
public final class AssetPackTest {
    private static final int W = 480;
    private static final int H = 800;
    private static int failures = 0;
    // A package file whose name is not plain ASCII, with a character outside the BMP.
    private static final String WIDE_NAME = "n\u00fcn\u00ef\ud83d\ude00.bin";

    /** The package reader, noting every name the game asks for and how often each is opened. */
    static final class RecordingAssets extends PackageAssets {
        final List<String> asked = new ArrayList<>();
        final Map<String, Integer> opens = new HashMap<>();

        RecordingAssets(ZipFile zip, String folder) { super(zip, folder); }

        @Override public long length(String name) {
            synchronized (this) {
                asked.add(name);
            }
            return super.length(name);
        }

        @Override public byte[] open(String name) {
            synchronized (this) {
                asked.add(name);
                opens.merge(name, 1, Integer::sum);
            }
            return super.open(name);
        }

        synchronized int opens(String name) { return opens.getOrDefault(name, 0); }
        synchronized List<String> asked() { return new ArrayList<>(asked); }
    }

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAILED: " + what);
        }
    }

    // The pack under "assets/" of a zip, as a phone's package holds it; the pack ships the
    // game's label font under the game's own font name.
    private static File packageOf(Path pack, Path dir) throws Exception {
        File zipFile = dir.resolve("app.zip").toFile();
        try (ZipOutputStream out = new ZipOutputStream(new FileOutputStream(zipFile));
             Stream<Path> files = Files.walk(pack)) {
            for (Path p : (Iterable<Path>) files.filter(Files::isRegularFile)::iterator) {
                out.putNextEntry(new ZipEntry("assets/" + pack.relativize(p).toString()));
                out.write(Files.readAllBytes(p));
                out.closeEntry();
            }
            out.putNextEntry(new ZipEntry("assets/" + WIDE_NAME));
            out.write(new byte[] {1, 2, 3});
            out.closeEntry();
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
        String outDir = args[3];
        new File(outDir).mkdirs();
        Path dir = Files.createTempDirectory("asset-pack-test");
        File zipFile = packageOf(Path.of(args[2]), dir);
        String fontFile = "/package/ChalkboardSE-Bold.otf";

        try (ZipFile zip = new ZipFile(zipFile)) {
            RecordingAssets assets = new RecordingAssets(zip, "assets/");
            GameGLView view = new GameGLView(new TestGlContext(), W, H,
                                             dir.resolve("data").toString() + "/", assets,
                                             AssetProbe::useMixerAudio);
            view.renderFrames(120);
            check(view.failure() == null, "render thread: " + view.failure());
            check(view.onRenderThread(AssetProbe::searchPaths).equals("/package/"),
                  "no resource folder on disk: " + view.onRenderThread(AssetProbe::searchPaths));
            String layers = view.onRenderThread(BridgeProbe::sceneLayers);
            check(layers.contains("MLV_StartScene"), "the start scene runs: " + layers);
            check(view.onRenderThread(AssetProbe::missingResources) == 0,
                  "every resource of the start was in the package");

            // A picture: the start scene's title, drawn.
            check(view.onRenderThread(() -> AssetProbe.loadedPicture("ui_yw.png"))
                      .equals("/package/ui_yw.png"),
                  "the title picture came from the package");
            int[] frame = view.snapshot();
            BufferedImage image = new BufferedImage(W, H, BufferedImage.TYPE_INT_ARGB);
            image.setRGB(0, 0, W, H, frame, 0, W);
            ImageIO.write(image, "png", new File(outDir, "start-from-package.png"));
            long lit = 0;
            for (int p : frame) if ((p & 0xffffff) != 0) lit++;
            check(lit > W * H / 2, "the start scene is drawn from the package: " + lit);

            // A font: the game's label font by its own name, read once.
            check(view.onRenderThread(() -> AssetProbe.fontFile("ChalkboardSE-Bold"))
                      .equals(fontFile),
                  "the label font is the packaged one");
            for (int i = 0; i < 2; i++)
                check(view.onRenderThread(() -> AssetProbe.textWidth("Pens", "ChalkboardSE-Bold"))
                          > 20,
                      "text is drawn in the packaged font");
            String fontEntry = fontFile.substring("/package/".length());
            check(assets.opens(fontEntry) == 1, "the font was read once: " + assets.opens(fontEntry));

            // A sound: the start-up effects and music were decoded from the package's bytes.
            double seconds = view.onRenderThread(() -> AssetProbe.soundSeconds("penwu.mp3"));
            check(seconds > 0.1, "an effect decoded from the package: " + seconds + " s");
            check(view.onRenderThread(BridgeProbe::musicPlaying), "the music plays");
            check(assets.opens("game.mp3") == 1, "the music was read once");

            // Names that would leave the package: refused by the outside-name check, and by
            // the package itself when a name reaches it all the same.
            int missing = view.onRenderThread(AssetProbe::missingResources);
            long button = view.onRenderThread(() -> AssetProbe.packageFileSize("button.wav", true));
            check(button > 44, "a package file by name");
            check(view.onRenderThread(() -> AssetProbe.packageFileSizeOffThread("main_button.wav"))
                      > 44,
                  "a package file read on a thread of the game's own");
            String[] escapes = {"../assets/button.wav", "/etc/hostname", "sub/../../button.wav"};
            for (String name : escapes)
                check(view.onRenderThread(() -> AssetProbe.packageFileSize(name, true)) == -2,
                      "a name from outside that leaves the package is refused: " + name);
            String[] inner = {"../assets/button.wav", "./../../assets/button.wav", "none.wav"};
            for (String name : inner)
                check(view.onRenderThread(() -> AssetProbe.packageFileSize(name, false)) == -1,
                      "the package has no file " + name);
            check(view.onRenderThread(AssetProbe::missingResources) == missing + inner.length,
                  "each file not in the package is counted once");
            // Names are handed over as the text they are; bytes that are no UTF-8 text (a
            // "bundle://" address may carry any) never reach the VM's string conversion.
            byte[] wide = WIDE_NAME.getBytes(StandardCharsets.UTF_8);
            check(view.onRenderThread(() -> AssetProbe.packageFileSizeOfBytes(wide)) == 3,
                  "a package file by a name beyond ASCII");
            byte[][] notText = {
                {(byte) 0xff, 'a'},                         // no UTF-8 lead byte
                {(byte) 0xc0, (byte) 0xaf},                 // an overlong '/'
                {(byte) 0xed, (byte) 0xa0, (byte) 0x80},    // a lone surrogate
                {'a', (byte) 0xf0, (byte) 0x9f, (byte) 0x98} // cut short
            };
            for (byte[] name : notText)
                check(view.onRenderThread(() -> AssetProbe.packageFileSizeOfBytes(name)) == -1,
                      "a name that is no UTF-8 text is no package file");
            for (String name : assets.asked())
                check(!name.startsWith("/") && !name.contains("..") && !name.contains("\\"),
                      "the package was asked only for names inside it: " + name);
            view.shutdown();
        }
    }
}
