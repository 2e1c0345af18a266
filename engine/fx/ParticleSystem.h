#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class PlistValue;

// An emitter of textured quads described by a property-list dictionary of emitter fields.
//
// Particles are emitted at the node's origin (plus the source variance) and move either by
// gravity (direction, speed, gravity, radial and tangential acceleration) or around the
// origin (radius mode). Where they live when the emitter moves is the position type: free
// particles stay where they were emitted in the world, relative ones stay in the parent's
// space (they move with the parent, not with the emitter's own position), grouped ones move
// with the emitter. The system updates while hidden, draws all its particles in one batch, and
// draws its own random numbers, never the C library's.
class ParticleSystem : public Node {
public:
    enum class EmitterMode { Gravity = 0, Radius = 1 };
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };
    static constexpr float kDurationInfinity = -1;
    static constexpr int kMaxParticles = 10000;

    // Null (with one log line) when the file is missing or damaged.
    static ParticleSystem* create(const std::string& plistFile);
    // `folder` is where a texture file named in the dictionary is looked for first. `source`
    // (the description's path) keys a picture embedded in it in the texture cache; without one
    // the picture is keyed by its own bytes.
    //
    // The texture: the file "textureFileName" names; when that is missing, the picture embedded
    // as "textureImageData" (base64 of PNG or JPEG bytes, plain or gzip'd); when neither gives
    // one, one log line and a built-in soft dot.
    static ParticleSystem* createWithDictionary(const PlistValue& dict,
                                                const std::string& folder = "",
                                                const std::string& source = "");

    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const PlistValue& dict, const std::string& folder,
                            const std::string& source = "");
    const char* className() const override { return "ParticleSystem"; }

    // Emission stops; living particles finish their lives.
    void stopSystem();
    // Removes every particle and starts emitting again from the beginning.
    void resetSystem();
    bool isActive() const { return active_; }
    size_t particleCount() const { return particles_.size(); }
    bool isFull() const { return particles_.size() >= static_cast<size_t>(totalParticles_); }

    // Removed from its parent once it stopped emitting and its last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    EmitterMode getEmitterMode() const { return mode_; }
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    int getTotalParticles() const { return totalParticles_; }
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond > 0 ? perSecond : 0; }

    Texture* getTexture() const { return texture_.get(); }
    void setTexture(Texture* texture);
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // Replays the same particles (tests, tools).
    void setRandomSeed(uint32_t seed) { random_.seed(seed); }
    // Where each living particle is drawn, in world space.
    std::vector<Vec2> particleWorldPositions() const;

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& toWorld) override;

private:
    struct Particle {
        Vec2 pos;    // own space, from the emission point
        Vec2 start;  // the emitter's origin at emission: world (free) or parent (relative) space
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float life = 0;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    struct Range {
        float base = 0, variance = 0;
    };
    struct ColorRange {
        Color4F base, variance;
    };

    float random11();  // uniform in [-1, 1]
    float vary(const Range& r) { return r.base + r.variance * random11(); }
    void emitParticle(const Affine& toWorld);
    void updateParticle(Particle& p, float dt);
    Vec2 drawnPosition(const Particle& p, const Affine& toWorld) const;
    void loadTexture(const PlistValue& dict, const std::string& folder, const std::string& source);

    EmitterMode mode_ = EmitterMode::Gravity;
    PositionType positionType_ = PositionType::Free;
    int totalParticles_ = 0;
    float duration_ = kDurationInfinity;
    float emissionRate_ = 0;
    Range life_, angle_, speed_, radialAccel_, tangentialAccel_;
    Range startSize_, endSize_, startSpin_, endSpin_;
    Range startRadius_, endRadius_, rotatePerSecond_;
    bool endSizeSameAsStart_ = false;
    bool endRadiusSameAsStart_ = false;
    bool rotationIsDir_ = false;
    Vec2 gravity_;
    Vec2 sourceVariance_;
    ColorRange startColor_, endColor_;

    RefPtr<Texture> texture_;
    BlendFunc blend_ = blend::kOver;

    std::vector<Particle> particles_;
    std::vector<Quad> quads_;  // reused each frame
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    double elapsed_ = 0;
    double emitCounter_ = 0;
    std::minstd_rand random_;
};

}  // namespace engine
