package com.vastra.tovanu.template;

/** The album service; it tells the game whether a picture was saved. */
public final class PubShareService {
    public static native void pictureDidSave(int success);
}
