package com.vastra.tovanu.template;

/**
 * The host's activity: what arrives on the UI thread (touches in window pixels, keys, sensor
 * readings, the album's answer) goes to the game the way a phone's host sends it, input queued
 * to the render thread, the album's answer straight to the game, which hands it over itself.
 */
public final class GameActivity {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_MOVE = 1;
    public static final int ACTION_UP = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int KEY_BACK = 4;
    public static final int KEY_MENU = 82;

    private final GameGLView view;

    public GameActivity(GameGLView view) { this.view = view; }

    public GameGLView view() { return view; }

    public void onTouch(int action, int id, float x, float y) {
        switch (action) {
            case ACTION_DOWN: view.queueEvent(() -> GameRenderer.nativeTouchesBegin(id, x, y)); break;
            case ACTION_MOVE: view.queueEvent(() -> GameRenderer.nativeTouchesMove(id, x, y)); break;
            case ACTION_UP: view.queueEvent(() -> GameRenderer.nativeTouchesEnd(id, x, y)); break;
            default: view.queueEvent(() -> GameRenderer.nativeTouchesCancel(id, x, y)); break;
        }
    }

    public void onKeyDown(int keyCode) { view.queueEvent(() -> GameRenderer.nativeKeyDown(keyCode)); }

    public void onSensorChanged(float x, float y, float z, long timestampNanos) {
        view.queueEvent(() -> GameRenderer.nativeAccelerometer(x, y, z, timestampNanos));
    }

    /** The album's answer, on whatever thread the album service uses. */
    public void onPictureSaved(boolean success) { PubShareService.pictureDidSave(success ? 1 : 0); }

    public void onPause() { view.onPause(); }

    public void onResume(boolean contextLost) { view.onResume(contextLost); }
}
