package com.vastra.tovanu.template;

/** The engine's entry points that a host's GL surface calls. */
public final class GameRenderer {
    public static native void nativeSetPaths(String writableDir, String resourceDir);
    /** The game's files come from the package through assets; set before nativeInit. */
    public static native void nativeSetAssets(PackageAssets assets);
    /** The game's sound is played by sound, the host's own players; set before nativeInit. */
    public static native void nativeSetSound(GameSound sound);
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesMove(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesCancel(int id, float x, float y);
    public static native boolean nativeKeyDown(int keyCode);
    public static native void nativeAccelerometer(float x, float y, float z, long timestampNanos);
}
