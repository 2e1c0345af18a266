/*
 * Builds a particle emitter from a dictionary and runs it frame by frame. Initialising reads the
 * fields with their defaults, finds a texture, seeds the random numbers and starts emission. Each
 * update then emits what is due, ages and moves the living particles and drops the dead ones; draw
 * turns the survivors into one batch of quads. Particles keep offsets from their emission point
 * plus the emitter's origin at that time, and the position type decides at drawing how the two
 * combine. Initialising has to succeed before the first update, since it sets the particle limit
 * and the emission rate.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PropertyList.h"
#include "engine/core/Log.h"
#include "engine/core/Turn.h"
#include "engine/fx/EmbeddedImage.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

constexpr const char* kSoftDotKey = "engine:particle-soft-dot";
constexpr int kSoftDotSize = 32;

// Every system starts from a different seed; the sequence of seeds is fixed, so a replayed run
// draws the same particles.
uint32_t nextSeed() {
    // minstd_rand is linear, so neighbouring seeds would begin with related numbers; the shifts
    // and multiplications scatter the evenly stepped counter. The atomic step gives systems
    // created on different threads different counter values.
    static std::atomic<uint32_t> counter{0x9E3779B9u};
    uint32_t z = counter.fetch_add(0x6D2B79F5u);
    z = (z ^ (z >> 15)) * 0x2C1B3C6Du;
    z = (z ^ (z >> 12)) * 0x297A2D39u;
    z ^= z >> 15;
    return z == 0 ? 1 : z;
}

// A white dot fading to transparent at its rim, for systems whose texture is missing.
Texture* softDot() {
    TextureCache& cache = TextureCache::instance();
    if (Texture* t = cache.textureForKey(kSoftDotKey)) return t;
    std::vector<uint8_t> px(kSoftDotSize * kSoftDotSize * 4);
    const float r = kSoftDotSize * 0.5f;
    for (int y = 0; y < kSoftDotSize; ++y)
        for (int x = 0; x < kSoftDotSize; ++x) {
            // Measured from pixel centres, so the dot is symmetric. The four middle pixels lie
            // 0.71 from the centre, giving f = 0.956 and an alpha of 233; a corner pixel lies 21.9
            // away, beyond the radius of 16, and is held at 0.
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float f = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / r);
            auto a = static_cast<uint8_t>(std::lround(255 * f * f));
            uint8_t* p = &px[(y * kSoftDotSize + x) * 4];
            p[0] = p[1] = p[2] = p[3] = a;  // premultiplied white
        }
    Image* image = Image::createWithRawData(px.data(), kSoftDotSize, kSoftDotSize, true);
    return image ? cache.addImage(image, kSoftDotKey) : nullptr;
}

// A missing key and a value that is infinite or not a number both give the fallback, so a NaN in
// the description does not spread into positions and colours.
float number(const PlistValue& dict, const char* key, float fallback) {
    const PlistValue* v = dict.find(key);
    if (!v) return fallback;
    double n = v->toNumber(fallback);
    return std::isfinite(n) ? static_cast<float>(n) : fallback;
}

bool isBlendFactor(long f) {
    return f == 0 || f == 1 || (f >= 0x0300 && f <= 0x0308);
}

float clamp01(float v) {
    return clampValue(v, 0.0f, 1.0f);
}

// v in the node's own space for a vector given in the space `t` maps into.
Vec2 inverseLinear(const Affine& t, Vec2 v) {
    // Only the 2x2 part is inverted, because v is a difference of two points and translation
    // cancels out. With a scale of 2, det is 4 and (10, 0) becomes (5, 0).
    float det = t.a * t.d - t.b * t.c;
    // A node scaled to nothing has no inverse; a zero vector avoids the division and leaves the
    // particle's offset uncorrected.
    if (det == 0) return {};
    return {(t.d * v.x - t.c * v.y) / det, (-t.b * v.x + t.a * v.y) / det};
}

// Gives the reference in loadTexture something lasting to bind to when there is no embedded
// picture.
const std::string kNoText;

// A short text that tells pictures apart (64-bit FNV-1a), for keys of embedded pictures.
std::string contentHash(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    // Sixteen hex digits and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

const char* describe(const std::string& source) {
    return source.empty() ? "(dictionary)" : source.c_str();
}

// Keeps the slash, so a file name can be appended directly: "fx/fire.plist" gives "fx/". A bare
// name gives an empty text, which makes loadTexture skip the look beside the description.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(plistFile)) {
        // Deleted directly, since autorelease has not been called on it yet.
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithDictionary(const PlistValue& dict,
                                                     const std::string& folder,
                                                     const std::string& source) {
    auto* system = new ParticleSystem();
    if (!system->initWithDictionary(dict, folder, source)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string path = FileUtils::instance().resolve("particle description", plistFile);
    if (path.empty()) return false;
    PlistValue dict;
    if (!PropertyList::loadAtPath(path, plistFile, dict)) return false;  // logged
    if (!dict.isDict()) {
        logUnusableResource("particle description", plistFile, path, "not a dictionary");
        return false;
    }
    // The resolved path serves twice: its folder is searched first for the texture, and the whole
    // path keys an embedded picture in the cache.
    return initWithDictionary(dict, folderOf(path), path);
}

bool ParticleSystem::initWithDictionary(const PlistValue& dict, const std::string& folder,
                                        const std::string& source) {
    init();
    if (!dict.isDict()) {
        ENGINE_ERROR("particles: the description is not a dictionary");
        return false;
    }
    float maxParticles = number(dict, "maxParticles", 0);
    if (maxParticles < 1) {
        ENGINE_ERROR("particles in %s: maxParticles %g is not a usable count",
                     folder.empty() ? "(dictionary)" : folder.c_str(), maxParticles);
        return false;
    }
    if (maxParticles > kMaxParticles) {
        ENGINE_WARN("particles: maxParticles %g lowered to %d", maxParticles, kMaxParticles);
        maxParticles = kMaxParticles;
    }
    // The value lies between 1 and kMaxParticles by now, so the cast cannot overflow; a fraction
    // is dropped, 2.9 becoming 2.
    totalParticles_ = static_cast<int>(maxParticles);
    mode_ = number(dict, "emitterType", 0) == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    // Compared as read: a stray huge value is no position type, and no int either.
    float type = number(dict, "positionType", 0);
    positionType_ = type == 1   ? PositionType::Relative
                    : type == 2 ? PositionType::Grouped
                                : PositionType::Free;
    duration_ = number(dict, "duration", kDurationInfinity);
    // Every negative duration becomes the one value that update compares with exactly.
    if (duration_ < 0) duration_ = kDurationInfinity;

    life_ = {number(dict, "particleLifespan", 1), number(dict, "particleLifespanVariance", 0)};
    angle_ = {number(dict, "angle", 0), number(dict, "angleVariance", 0)};
    speed_ = {number(dict, "speed", 0), number(dict, "speedVariance", 0)};
    gravity_ = {number(dict, "gravityx", 0), number(dict, "gravityy", 0)};
    radialAccel_ = {number(dict, "radialAcceleration", 0), number(dict, "radialAccelVariance", 0)};
    tangentialAccel_ = {number(dict, "tangentialAcceleration", 0),
                        number(dict, "tangentialAccelVariance", 0)};
    startSize_ = {number(dict, "startParticleSize", 16),
                  number(dict, "startParticleSizeVariance", 0)};
    endSize_ = {number(dict, "finishParticleSize", -1),
                number(dict, "finishParticleSizeVariance", 0)};
    // Exactly -1, also the default for a missing key, means that a particle keeps the size it was
    // born with, variance included.
    endSizeSameAsStart_ = endSize_.base == -1;
    startSpin_ = {number(dict, "rotationStart", 0), number(dict, "rotationStartVariance", 0)};
    // Without end values the start range is used again, but emitParticle draws from it a second
    // time. With 90 ± 30 a particle may start at 70 and end at 110, so it still turns unless the
    // variance is 0.
    endSpin_ = {number(dict, "rotationEnd", startSpin_.base),
                number(dict, "rotationEndVariance", startSpin_.variance)};
    rotationIsDir_ = dict.find("rotationIsDir") && dict.find("rotationIsDir")->toBool();
    sourceVariance_ = {number(dict, "sourcePositionVariancex", 0),
                       number(dict, "sourcePositionVariancey", 0)};
    startRadius_ = {number(dict, "maxRadius", 0), number(dict, "maxRadiusVariance", 0)};
    endRadius_ = {number(dict, "minRadius", 0), number(dict, "minRadiusVariance", 0)};
    // Unlike the finish size, a missing minRadius defaults to 0, so the particle travels to the
    // centre; only an explicit -1 keeps its radius.
    endRadiusSameAsStart_ = endRadius_.base == -1;
    rotatePerSecond_ = {number(dict, "rotatePerSecond", 0),
                        number(dict, "rotatePerSecondVariance", 0)};

    auto color = [&](const char* prefix, const char* channel, float fallback) {
        return number(dict, (std::string(prefix) + channel).c_str(), fallback);
    };
    startColor_.base = {color("startColor", "Red", 1), color("startColor", "Green", 1),
                        color("startColor", "Blue", 1), color("startColor", "Alpha", 1)};
    startColor_.variance = {
        color("startColorVariance", "Red", 0), color("startColorVariance", "Green", 0),
        color("startColorVariance", "Blue", 0), color("startColorVariance", "Alpha", 0)};
    endColor_.base = {color("finishColor", "Red", 1), color("finishColor", "Green", 1),
                      color("finishColor", "Blue", 1), color("finishColor", "Alpha", 1)};
    endColor_.variance = {
        color("finishColorVariance", "Red", 0), color("finishColorVariance", "Green", 0),
        color("finishColorVariance", "Blue", 0), color("finishColorVariance", "Alpha", 0)};

    // Without a usable rate, one is chosen that keeps the system about full: 100 particles living
    // 2 s give 50 a second. With no lifespan to divide by, the particle limit itself becomes the
    // rate per second.
    float rate = number(dict, "emissionRate", 0);
    if (rate > 0)
        emissionRate_ = rate;
    else
        emissionRate_ = life_.base > 0 ? totalParticles_ / life_.base : totalParticles_;

    // Textures are premultiplied and so are the vertex colours, so a straight-alpha source
    // factor becomes ONE: the same picture as the file's author saw.
    long src = std::lround(number(dict, "blendFuncSource", blend::kOne));
    long dst = std::lround(number(dict, "blendFuncDestination", blend::kOneMinusSrcAlpha));
    // 0x0308 is accepted as a source factor but not as a destination. One bad factor replaces the
    // pair, as half of it would give an unintended blend.
    if (!isBlendFactor(src) || !isBlendFactor(dst) || dst == 0x0308) {
        ENGINE_WARN("particles: blend factors %ld, %ld are not GL blend factors; drawing over", src,
                    dst);
        blend_ = blend::kOver;
    } else {
        blend_ = {src == blend::kSrcAlpha ? blend::kOne : static_cast<unsigned>(src),
                  static_cast<unsigned>(dst)};
    }

    loadTexture(dict, folder, source);
    // Replaces an earlier seed, so setRandomSeed has to come after initialising to have an effect.
    random_.seed(nextSeed());
    // Only the first 1024 places are set aside up front; a bigger system grows as it fills.
    particles_.reserve(static_cast<size_t>(std::min(totalParticles_, 1024)));
    resetSystem();
    return true;
}

void ParticleSystem::loadTexture(const PlistValue& dict, const std::string& folder,
                                 const std::string& source) {
    const PlistValue* name = dict.find("textureFileName");
    std::string file = name ? name->asString() : std::string();
    const PlistValue* data = dict.find("textureImageData");
    const std::string& encoded = data ? data->asString() : kNoText;
    FileUtils& files = FileUtils::instance();
    TextureCache& cache = TextureCache::instance();
    Texture* texture = nullptr;
    std::string path;
    if (!file.empty()) {
        // Beside the description first, then anywhere in the resource folders.
        if (!folder.empty() && file.front() != '/') path = files.fullPathForFilename(folder + file);
        if (path.empty()) path = files.fullPathForFilename(file);
        if (!path.empty()) texture = cache.addImage(path);  // logs a damaged picture
    }
    // Also reached when the named file exists but could not be loaded, so the embedded picture
    // stands in for a damaged file too.
    if (!texture && data) {
        // Decoded once per description (or per picture when there is no path), kept by the
        // cache with its pixels, so it comes back after a lost context.
        std::string key = "embedded:" + (source.empty() ? "#" + contentHash(encoded) : source);
        texture = cache.textureForKey(key);
        if (!texture) {
            std::string error;
            if (data->type() != PlistValue::Type::String)
                error = "textureImageData is not a string";
            else if (Image* image = embedded::decodeImage(encoded, error))
                texture = cache.addImage(image, key);  // logs an upload failure
            // An empty error means that the decoder or the cache has already logged the failure,
            // and a second line would repeat it.
            if (!texture && !error.empty())
                ENGINE_ERROR("particles %s: %s; drawing soft dots", describe(source),
                             error.c_str());
        }
    } else if (!texture && !file.empty() && path.empty()) {
        logMissingResource("particle texture", file);
    }
    // The soft dot itself can fail and be null; draw checks for that.
    setTexture(texture ? texture : softDot());
}

void ParticleSystem::setTexture(Texture* texture) {
    texture_ = texture;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    // With an endless duration this stores -1, which does no harm: update reads elapsed_ only
    // while active, and resetSystem sets it back to 0.
    elapsed_ = duration_;
    emitCounter_ = 0;
}

// The random sequence runs on from where it was, so a restart draws different particles. To replay
// a run, call setRandomSeed as well.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

float ParticleSystem::random11() {
    // minstd_rand yields 1 .. 2^31 - 2.
    constexpr float kSpan = static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
    // Shifts the draw to start at 0, scales it to 0 .. 1 and stretches it to -1 .. 1, both ends
    // included. Each call uses up one number, so adding, removing or reordering calls changes the
    // particles a given seed produces.
    return static_cast<float>(random_() - std::minstd_rand::min()) / kSpan * 2.0f - 1.0f;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // From here on the frame updates arrive by themselves; creating the system does not schedule
    // them.
    scheduleUpdate();
}

void ParticleSystem::emitParticle(const Affine& toWorld) {
    Particle p;
    p.life = std::max(0.0f, vary(life_));
    // A zero life gets zero rates instead of a division by zero. Such a particle is dropped by the
    // loop in the same update and is not drawn.
    float invLife = p.life > 0 ? 1.0f / p.life : 0.0f;
    // Braced lists are evaluated left to right, which keeps the order of the random draws fixed
    // here and in the colours below.
    p.pos = {sourceVariance_.x * random11(), sourceVariance_.y * random11()};
    // Grouped particles need no start. The others store it in the space of the current type, so
    // changing the position type while particles live makes drawnPosition read it in the wrong
    // space.
    if (positionType_ == PositionType::Free)
        p.start = toWorld.apply({0, 0});
    else if (positionType_ == PositionType::Relative)
        p.start = nodeToParentTransform().apply({0, 0});

    auto channel = [this](float base, float variance) {
        return clamp01(base + variance * random11());
    };
    p.color = {channel(startColor_.base.r, startColor_.variance.r),
               channel(startColor_.base.g, startColor_.variance.g),
               channel(startColor_.base.b, startColor_.variance.b),
               channel(startColor_.base.a, startColor_.variance.a)};
    Color4F end{channel(endColor_.base.r, endColor_.variance.r),
                channel(endColor_.base.g, endColor_.variance.g),
                channel(endColor_.base.b, endColor_.variance.b),
                channel(endColor_.base.a, endColor_.variance.a)};
    // Changes are kept per second: alpha going from 1 to 0 over a life of 2 s gives -0.5. Both
    // ends are clamped first, so the fade runs between displayable colours.
    p.deltaColor = {(end.r - p.color.r) * invLife, (end.g - p.color.g) * invLife,
                    (end.b - p.color.b) * invLife, (end.a - p.color.a) * invLife};

    p.size = std::max(0.0f, vary(startSize_));
    float endSize = endSizeSameAsStart_ ? p.size : std::max(0.0f, vary(endSize_));
    p.deltaSize = (endSize - p.size) * invLife;
    p.rotation = vary(startSpin_);
    p.deltaRotation = (vary(endSpin_) - p.rotation) * invLife;

    float angle = degreesToRadians(vary(angle_));
    if (mode_ == EmitterMode::Gravity) {
        float speed = vary(speed_);
        // dir is the velocity, not a unit vector; the speed is multiplied in.
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = vary(radialAccel_);
        p.tangentialAccel = vary(tangentialAccel_);
        // atan2 counts anticlockwise and rotation clockwise, hence the minus: a particle flying
        // straight up gets -90. A particle at rest has no direction and keeps its drawn rotation.
        if (rotationIsDir_ && (p.dir.x != 0 || p.dir.y != 0))
            p.rotation = -radiansToDegrees(std::atan2(p.dir.y, p.dir.x));
    } else {
        // Angle 0 points right and 90 up; the radius goes from maxRadius to minRadius.
        p.radius = vary(startRadius_);
        float endRadius = endRadiusSameAsStart_ ? p.radius : vary(endRadius_);
        p.deltaRadius = (endRadius - p.radius) * invLife;
        p.angle = angle;
        // Despite its name the field holds radians per second, the unit updateParticle adds to
        // angle: 180 in the description is stored as 3.14.
        p.degreesPerSecond = degreesToRadians(vary(rotatePerSecond_));
        // Overwrites the offset drawn from the source variance, which therefore has no effect in
        // radius mode, though its two random numbers are still used up.
        p.pos = Vec2(std::cos(angle), std::sin(angle)) * p.radius;
    }
    particles_.push_back(p);
}

void ParticleSystem::updateParticle(Particle& p, float dt) {
    if (mode_ == EmitterMode::Gravity) {
        Vec2 radial;
        float len = p.pos.length();
        // At the emission point there is no outward direction; radial stays zero, so only gravity
        // acts there.
        if (len > 0) radial = p.pos / len;
        // The outward direction turned a quarter anticlockwise: (1, 0) gives (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
        // Velocity changes before position, so the new speed already counts in this step. From
        // rest, with gravity -100 and dt 0.1, dir becomes -10 and the particle moves by -1 at
        // once; swapping the lines would alter every path.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
        if (rotationIsDir_ && (p.dir.x != 0 || p.dir.y != 0))
            p.rotation = -radiansToDegrees(std::atan2(p.dir.y, p.dir.x));
        else
            p.rotation += p.deltaRotation * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Computed afresh from angle and radius, so rounding errors do not pile up in the
        // position.
        p.pos = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        p.rotation += p.deltaRotation * dt;
    }
    p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
    p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
    p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
    p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        // At a fixed step, a rate of one a frame emits one every frame, and a 0.5 s system
        // emits for exactly 30 frames at 1/60 s: sums within a hair of their mark count.
        constexpr double kEpsilon = 1e-5;
        double interval = 1.0 / emissionRate_;
        // Time is not saved up while the system is full; otherwise a burst would follow as soon as
        // places came free.
        if (!isFull()) emitCounter_ += dt;
        if (!isFull() && emitCounter_ + kEpsilon >= interval) {
            // Fetched once, and only when a particle is due. All particles of one update thus
            // share the same origin, even when a long step emits several.
            Affine toWorld = nodeToWorldTransform();
            while (!isFull() && emitCounter_ + kEpsilon >= interval) {
                emitParticle(toWorld);
                // The remainder carries over: at 10 a second, a counter of 0.25 emits two
                // particles and keeps 0.05 for the next update.
                emitCounter_ -= interval;
            }
        }
        elapsed_ += dt;
        // Checked after emitting, so the last step of a timed system still emits its share.
        if (duration_ != kDurationInfinity && elapsed_ + kEpsilon >= duration_) stopSystem();
    }

    // Particles emitted just above are aged and moved by this dt as well.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life > 1e-5f) {  // a life that is used up to a hair is over
            updateParticle(p, dt);
            ++i;
        } else {
            // The last particle fills the gap, which avoids shifting the rest but changes the
            // drawing order. The index stays put, so the particle moved in gets its own step in
            // this same pass.
            p = particles_.back();
            particles_.pop_back();
        }
    }

    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && parent_) {
        // Removal may release the last reference to this node, so unscheduling comes first and no
        // member may be touched afterwards.
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

// The result is in the node's own space, ready for toWorld. For a free particle emitted at x = 100
// whose emitter is now at 130, the shift of 30 is subtracted and toWorld puts it back at 100. Only
// the origin's movement is undone: the offset itself still turns and scales with the node as it is
// now.
Vec2 ParticleSystem::drawnPosition(const Particle& p, const Affine& toWorld) const {
    switch (positionType_) {
        case PositionType::Free:
            return p.pos - inverseLinear(toWorld, toWorld.apply({0, 0}) - p.start);
        case PositionType::Relative: {
            Affine toParent = nodeToParentTransform();
            return p.pos - inverseLinear(toParent, toParent.apply({0, 0}) - p.start);
        }
        case PositionType::Grouped:
            break;
    }
    return p.pos;
}

std::vector<Vec2> ParticleSystem::particleWorldPositions() const {
    Affine toWorld = nodeToWorldTransform();
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    for (const Particle& p : particles_) out.push_back(toWorld.apply(drawnPosition(p, toWorld)));
    return out;
}

void ParticleSystem::draw(Renderer& renderer, const Affine& toWorld) {
    if (particles_.empty() || !texture_) return;
    // Clearing keeps the memory, so a steady system does not allocate each frame.
    quads_.clear();
    float opacity = displayedOpacity_ / 255.0f;
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        Vec2 c = drawnPosition(p, toWorld);
        float h = p.size * 0.5f;
        // Clockwise rotation in a y-up space.
        SinCos turn = sinCosDegrees(p.rotation);
        // The half size is folded into both factors. At 90 degrees and size 16, cs is 0 and sn is
        // 8, so the upper left corner (-1, 1) lands at (8, 8), the upper right: a clockwise
        // quarter turn.
        float cs = turn.cos * h, sn = turn.sin * h;
        auto corner = [&](float x, float y) {
            return toWorld.apply({c.x + x * cs + y * sn, c.y - x * sn + y * cs});
        };
        float a = p.color.a * opacity;
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255)); };
        // Colour is multiplied by alpha and node opacity, as the blend factors expect
        // premultiplied input. Full red at alpha 0.5 and full opacity gives 128 for both red and
        // alpha.
        uint8_t r = byte(p.color.r * a), g = byte(p.color.g * a), b = byte(p.color.b * a);
        uint8_t al = byte(a);
        auto vertex = [&](Vec2 pos, float u, float v) {
            return Vertex{pos.x, pos.y, r, g, b, al, u, v};
        };
        // Texture v grows downwards while y grows upwards, so the upper corners take v = 0.
        quads_.push_back({vertex(corner(-1, 1), 0, 0), vertex(corner(-1, -1), 0, 1),
                          vertex(corner(1, 1), 1, 0), vertex(corner(1, -1), 1, 1)});
    }
    // Particles can be alive and yet all have shrunk to size 0.
    if (quads_.empty()) return;
    Program program =
        texture_->format() == Texture::Format::Alpha8 ? Program::AlphaTexture : Program::Textured;
    renderer.drawQuads(quads_.data(), quads_.size(), texture_.get(), blend_, program);
}

}  // namespace engine
