import com.vastra.tovanu.template.BridgeProbe;
import com.vastra.tovanu.template.GameRenderer;
import com.vastra.tovanu.template.PNJni;
import com.vastra.tovanu.template.PubShareService;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Loads the game library into this JVM and checks the host bridge both ways:
 *   java BridgeTest LIBGAME_WITH_PROBE [missing-method]
 */
public final class BridgeTest {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAILED: " + what);
        }
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        boolean missingMethod = args.length > 1 && args[1].equals("missing-method");
        Path dir = Files.createTempDirectory("bridge-test");
        GameRenderer.nativeSetPaths(dir.toString() + "/", "");
        String picture = dir.resolve("1.png").toString();

        BridgeProbe.callAll(picture);
        List<String> want = new ArrayList<>(List.of(
            "logFlurryEvent MLV_StartScene", "logFlurryTimedEvent MiniGames",
            "endFlurryTimedEvent MiniGames", "saveToAlbumWithFile " + picture,
            "shareByEmailWithFile " + picture, "openKipzoUrl", "loadChartBoost",
            "showExitConfirmDlg", "showADInterstritial", "showLoadingIndicator",
            "hideLoadingIndicator"));
        if (missingMethod) want.remove("openKipzoUrl");
        check(PNJni.calls.equals(want), "recorded calls " + PNJni.calls);

        // The answer only reaches the store on the next frame, on the GL thread.
        check(BridgeProbe.cakePicture() == 0, "counter starts at 0");
        PubShareService.pictureDidSave(1);
        check(BridgeProbe.cakePicture() == 0, "counter unchanged before a frame");
        GameRenderer.nativeRender();
        check(BridgeProbe.cakePicture() == 1, "counter after a saved picture");
        PubShareService.pictureDidSave(0);
        GameRenderer.nativeRender();
        check(BridgeProbe.cakePicture() == 1, "counter after a failed save");
        PubShareService.pictureDidSave(1);
        PubShareService.pictureDidSave(1);
        GameRenderer.nativeRender();
        check(BridgeProbe.cakePicture() == 3, "two saves count twice");

        // A second round still works (no exception was left pending by a missing method).
        PNJni.calls.clear();
        BridgeProbe.callAll(picture);
        check(PNJni.calls.size() == want.size(), "second round " + PNJni.calls);
        check(GameRenderer.nativeKeyDown(4), "back key taken");
        check(!GameRenderer.nativeKeyDown(7), "other keys not taken");

        System.out.println(failures == 0 ? "1 passed, 0 failed" : "0 passed, 1 failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
