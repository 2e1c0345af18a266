package com.vastra.tovanu.template;

/** Test natives: drive every game-side host operation, read the picture counter. */
public final class BridgeProbe {
    public static native void callAll(String picturePath);
    public static native int cakePicture();
}
