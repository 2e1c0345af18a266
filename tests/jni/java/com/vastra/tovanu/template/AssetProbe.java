package com.vastra.tovanu.template;

/** Test natives of the package-assets test; call them on the render thread. */
public final class AssetProbe {
    public static native void useMixerAudio();
    public static native int missingResources();
    /** FileUtils' resource folders, comma-separated. */
    public static native String searchPaths();
    /** Where a picture in the texture cache was read from; empty when it is not loaded. */
    public static native String loadedPicture(String name);
    public static native String fontFile(String font);
    public static native int textWidth(String text, String font);
    public static native double soundSeconds(String name);
    /** Size of a package file; -1 unreadable, -2 refused as a name from outside. */
    public static native long packageFileSize(String name, boolean fromOutside);
    /** A package file by a name in raw bytes, UTF-8 or not; -1 unreadable. */
    public static native long packageFileSizeOfBytes(byte[] name);
    /** The same read on a native thread the VM does not know. */
    public static native long packageFileSizeOffThread(String name);
}
