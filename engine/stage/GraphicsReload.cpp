/*
 * Restores GL resources after a context loss, posting the notification last so that its observers
 * run with programs and textures already reloaded.
 */
#include "engine/stage/GraphicsReload.h"

#include "engine/core/NotificationCenter.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

void reloadGraphicsAfterContextLoss() {
    Renderer::instance().reloadAfterContextLoss();
    Renderer::instance().invalidateStateCache();
    TextureCache::instance().reloadAllTextures();
    NotificationCenter::instance().post(kComeToForegroundNotification);
}

}  // namespace engine
