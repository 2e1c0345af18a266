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
    public static native boolean storedBool(String key);
    // Points in design units (x right, y up), as x,y pairs; empty when the thing is absent.
    /** The centre of the button showing a picture (a texture file's name). */
    public static native float[] buttonOf(String picture);
    /**
     * The toilet level's targets: "tool"/"toolCentre" (index: the tool's number), "stains",
     * "dirtyStains", "bubbles", "drops", "closedSeat", "bowl", "cleanerArrow", "patches",
     * "limescale", "handle"; "used" (index: the tool) and "passed" give one point when true.
     */
    public static native float[] toiletPoints(String what, int index);
    /**
     * The other screens' targets: "studioPicture" and "displayPicture" (centre x, y and the
     * scale on screen), "doodle" (one point when the display scene holds one), "hubCell"
     * (index: the game), "catchBox"; "lastReading" (x, y, z and the count of readings since
     * installAccelerationCounter), "readingsOffThread" (a point per reading off the render
     * thread); the jump game's "jumper" (x, y, vertical and horizontal speed, state, half the
     * width across which it touches a piece), "jumpPieces" (x,y pairs) and "jumpGame" (score,
     * the display's score, paused, the best stored); "result" (score, coins, best).
     */
    public static native float[] scenePoints(String what, int index);
    public static native void installAccelerationCounter();
}
