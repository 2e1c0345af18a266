package com.vastra.tovanu.template;

import java.util.ArrayDeque;
import java.util.concurrent.Callable;
import java.util.concurrent.FutureTask;

/**
 * The host's GL view: one render thread owns the GL context and makes every call into the
 * engine that needs it (init, frames, pause, resume); other threads hand work to it with
 * queueEvent, which runs before the next frame, as a phone's GL view does.
 *
 * Frames are drawn on request (renderFrames), so a driver decides how much game time passes;
 * the game steps 1/60 s per frame whatever the wall clock says.
 */
public final class GameGLView {
    /** Where the view's frames go: a window surface on a phone, an off-screen one in tests. */
    public interface Surface {
        boolean createContext(int width, int height);
        void destroyContext();
        void swapBuffers();
        int[] readPixels(int width, int height);
    }

    private final Surface surface;
    private final int width;
    private final int height;
    private final Object lock = new Object();
    private final ArrayDeque<Runnable> events = new ArrayDeque<>();
    private final Thread thread;
    private int framesWanted = 0;
    private long framesDrawn = 0;
    private boolean paused = false;
    private boolean running = true;
    private volatile String failure = null;

    public GameGLView(Surface surface, int width, int height, String writableDir,
                      String resourceDir) {
        this(surface, width, height, writableDir, resourceDir, null);
    }

    /** beforeInit runs on the render thread before the game starts (a host's own set-up). */
    public GameGLView(Surface surface, int width, int height, String writableDir,
                      String resourceDir, Runnable beforeInit) {
        this(surface, width, height, writableDir, resourceDir, null, beforeInit);
    }

    /**
     * A phone's view: the game's files come from the application package through assets, with
     * no resource folder on disk.
     */
    public GameGLView(Surface surface, int width, int height, String writableDir,
                      PackageAssets assets, Runnable beforeInit) {
        this(surface, width, height, writableDir, "", assets, null, beforeInit);
    }

    /**
     * A phone's view that plays sound as a phone does: through the host's own players, sound,
     * fed with the package's files.
     */
    public GameGLView(Surface surface, int width, int height, String writableDir,
                      PackageAssets assets, GameSound sound, Runnable beforeInit) {
        this(surface, width, height, writableDir, "", assets, sound, beforeInit);
    }

    private GameGLView(Surface surface, int width, int height, String writableDir,
                       String resourceDir, PackageAssets assets, Runnable beforeInit) {
        this(surface, width, height, writableDir, resourceDir, assets, null, beforeInit);
    }

    private GameGLView(Surface surface, int width, int height, String writableDir,
                       String resourceDir, PackageAssets assets, GameSound sound,
                       Runnable beforeInit) {
        this.surface = surface;
        this.width = width;
        this.height = height;
        thread = new Thread(() -> {
            // A render thread that dies must say so, or whoever waits for its frames waits on.
            try {
                loop(writableDir, resourceDir, assets, sound, beforeInit);
            } catch (Throwable t) {
                fail("render thread stopped: " + t);
            }
        }, "GLThread");
        thread.start();
    }

    public int width() { return width; }
    public int height() { return height; }
    public String failure() { return failure; }
    public Thread renderThread() { return thread; }

    /** Runs r on the render thread before the next frame. */
    public void queueEvent(Runnable r) {
        synchronized (lock) {
            events.add(r);
            lock.notifyAll();
        }
    }

    /** Runs c on the render thread and waits for its result. */
    public <T> T onRenderThread(Callable<T> c) throws Exception {
        FutureTask<T> task = new FutureTask<>(c);
        queueEvent(task);
        return task.get();
    }

    /** Draws n more frames (after the events queued so far) and waits until they are drawn. */
    public void renderFrames(int n) throws InterruptedException {
        synchronized (lock) {
            if (paused) throw new IllegalStateException("frames requested while paused");
            framesWanted += n;
            lock.notifyAll();
            while (framesWanted > 0 && failure == null) lock.wait();
        }
    }

    public long framesDrawn() {
        synchronized (lock) {
            return framesDrawn;
        }
    }

    /** The activity went to the background: the game pauses and no frame runs. */
    public void onPause() {
        queueEvent(GameRenderer::nativeOnPause);
        synchronized (lock) {
            paused = true;
        }
    }

    /**
     * The activity is back. With contextLost the old context is gone, as when a phone drops it
     * in the background: a new one is made and the engine's init entry runs again to reload
     * its graphics, then the game resumes.
     */
    public void onResume(boolean contextLost) {
        queueEvent(() -> {
            if (contextLost) {
                surface.destroyContext();
                if (!surface.createContext(width, height)) {
                    failure = "no GL context after the loss";
                    return;
                }
                GameRenderer.nativeInit(width, height);
            }
            GameRenderer.nativeOnResume();
        });
        synchronized (lock) {
            paused = false;
            lock.notifyAll();
        }
    }

    /** The surface's pixels as 0xAARRGGBB, top row first, read on the render thread. */
    public int[] snapshot() throws Exception {
        return onRenderThread(() -> surface.readPixels(width, height));
    }

    public void shutdown() throws InterruptedException {
        synchronized (lock) {
            running = false;
            lock.notifyAll();
        }
        thread.join();
    }

    private void loop(String writableDir, String resourceDir, PackageAssets assets,
                      GameSound sound, Runnable beforeInit) {
        if (!surface.createContext(width, height)) {
            fail("no GL context");
            return;
        }
        if (beforeInit != null) beforeInit.run();
        GameRenderer.nativeSetPaths(writableDir, resourceDir);
        if (assets != null) GameRenderer.nativeSetAssets(assets);
        if (sound != null) GameRenderer.nativeSetSound(sound);
        GameRenderer.nativeInit(width, height);
        while (true) {
            ArrayDeque<Runnable> batch;
            boolean draw;
            synchronized (lock) {
                while (running && events.isEmpty() && (paused || framesWanted == 0)) {
                    try {
                        lock.wait();
                    } catch (InterruptedException e) {
                        return;
                    }
                }
                if (!running) break;
                batch = new ArrayDeque<>(events);
                events.clear();
                draw = !paused && framesWanted > 0;
            }
            for (Runnable r : batch) r.run();
            if (!draw) continue;
            synchronized (lock) {
                // An event may have paused the view meanwhile.
                if (paused || framesWanted == 0) continue;
            }
            GameRenderer.nativeRender();
            surface.swapBuffers();
            synchronized (lock) {
                framesDrawn++;
                framesWanted--;
                lock.notifyAll();
            }
        }
        surface.destroyContext();
    }

    private void fail(String why) {
        synchronized (lock) {
            failure = why;
            lock.notifyAll();
        }
    }
}
