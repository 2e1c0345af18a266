package com.vastra.tovanu.template;

/** Test natives of the sound test: the game's own sound calls; call them on the render thread. */
public final class SoundProbe {
    /** Whether the installed sound backend plays through the host's GameSound. */
    public static native boolean playsThroughHost();
    public static native int playEffect(String name, boolean loop);
    public static native void pauseEffect(int id);
    public static native void stopEffect(int id);
    public static native boolean effectPlaying(int id);
}
