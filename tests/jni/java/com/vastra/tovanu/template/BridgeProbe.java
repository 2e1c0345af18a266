package com.vastra.tovanu.template;

/** Test natives: drive every game-side host operation and read the game's state back. */
public final class BridgeProbe {
    public static native void callAll(String picturePath);
    public static native int cakePicture();
    // The rest read engine state: call them on the render thread.
    public static native String sceneLayers();
    public static native long frameCount();
    public static native boolean musicPlaying();
    public static native void useSilentAudio();
    public static native void installTouchCounter();
    public static native long touchesBegan();
    public static native long touchesOnWrongThread();
}
