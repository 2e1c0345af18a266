package com.vastra.tovanu.template;

/** An off-screen GL surface and context for the test host's render thread. */
public final class TestGlContext implements GameGLView.Surface {
    private static native boolean create(int width, int height);
    private static native void destroy();
    private static native void swap();
    private static native int[] read(int width, int height);

    @Override public boolean createContext(int width, int height) { return create(width, height); }
    @Override public void destroyContext() { destroy(); }
    @Override public void swapBuffers() { swap(); }
    @Override public int[] readPixels(int width, int height) { return read(width, height); }
}
