// Test-only natives that stand in for a phone's GL view: an off-screen window surface (an EGL
// pbuffer on the surfaceless platform) with its context, made current on the calling thread,
// and a read-back of its pixels. Nothing of the game is linked here.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdio>
#include <vector>

namespace {
// Holds one display, surface and context for the whole process, shared by the natives below.
// create fills them and makes the context current, read and swap work on that surface, and destroy
// drops the surface and context but leaves the display open for the next create. GL contexts are
// current per thread, so these calls belong on the thread that called create.
EGLDisplay display = EGL_NO_DISPLAY;
EGLContext context = EGL_NO_CONTEXT;
EGLSurface surface = EGL_NO_SURFACE;

EGLDisplay openDisplay() {
    // An extension entry point has to be looked up at run time; a null result leads to the default
    // display below.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay d = EGL_NO_DISPLAY;
    if (getPlatformDisplay)
        d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    return d;
}
}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_vastra_tovanu_template_TestGlContext_create(JNIEnv*, jclass,
                                                                                jint width,
                                                                                jint height) {
    // Skipped on a later create, as the display outlives destroy. A failed start puts
    // EGL_NO_DISPLAY back, so the next call tries again.
    if (display == EGL_NO_DISPLAY) {
        display = openDisplay();
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
            std::fprintf(stderr, "test GL context: no EGL display\n");
            display = EGL_NO_DISPLAY;
            return JNI_FALSE;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
    }
    // EGL looks for window configs unless told otherwise, so the pbuffer bit must be named.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, hence the count test before config is used.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        std::fprintf(stderr, "test GL context: no pbuffer config\n");
        return JNI_FALSE;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    // Overwrites the stored handle, as does the context below, so an earlier pair must go through
    // destroy first.
    surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    // On failure, whichever handle was made stays stored, and destroy can still release it.
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, surface, surface, context)) {
        std::fprintf(stderr, "test GL context: cannot make a context current (0x%x)\n",
                     eglGetError());
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

// The context is lost: everything made in it is gone.
JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_TestGlContext_destroy(JNIEnv*, jclass) {
    if (display == EGL_NO_DISPLAY) return;
    // Unbound first, because EGL puts off destroying a context or surface while it is current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    context = EGL_NO_CONTEXT;
    surface = EGL_NO_SURFACE;
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_TestGlContext_swap(JNIEnv*, jclass) {
    if (surface != EGL_NO_SURFACE) eglSwapBuffers(display, surface);
}

// The surface's pixels as 0xAARRGGBB, top row first.
JNIEXPORT jintArray JNICALL Java_com_vastra_tovanu_template_TestGlContext_read(JNIEnv* env, jclass,
                                                                               jint width,
                                                                               jint height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    // Reads come from the bound framebuffer; 0 is the pbuffer itself, and it stays bound
    // afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<jint> argb(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // GL returns the bottom row first, so rows are flipped: with height 4, output row 0 comes
        // from GL row 3.
        const unsigned char* row = &rgba[static_cast<size_t>(height - 1 - y) * width * 4];
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + x * 4;
            // Bytes 11 22 33 FF (hex) become 0xFF112233. Shifting as unsigned keeps a high alpha
            // out of the sign bit of an int.
            argb[static_cast<size_t>(y) * width + x] = static_cast<jint>(
                (unsigned(p[3]) << 24) | (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2]);
        }
    }
    jintArray out = env->NewIntArray(static_cast<jsize>(argb.size()));
    // NewIntArray gives null when memory runs out, and that null is returned with the Java
    // exception pending.
    if (out) env->SetIntArrayRegion(out, 0, static_cast<jsize>(argb.size()), argb.data());
    return out;
}

}  // extern "C"
