/*
 * Loads the letter pictures, places them on a line or an arc and gives each its own endless scale
 * action. init() stores the settings first, since layOut() reads radius and dance() reads
 * animStartDelay. Both run once, so changing a setting later does not move or retime the letters.
 */
#include "game/flow/ZRKipzoSprite.h"

#include <cmath>
#include <string>

#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"

using namespace engine;

namespace {
constexpr int kLetterCount = 9;
constexpr float kOverlap = 0.8f;  // neighbours overlap by a fifth of their width
}  // namespace

ZRKipzoSprite* ZRKipzoSprite::create(float offsetAlpha, float radius, float animStartDelay) {
    return createAutoreleased<ZRKipzoSprite>(offsetAlpha, radius, animStartDelay);
}

bool ZRKipzoSprite::init(float alpha, float r, float delay) {
    offsetAlpha = alpha;
    radius = r;
    animStartDelay = delay;
    setAnchorPoint({0.5f, 0.5f});
    for (int k = 1; k <= kLetterCount; ++k) {
        Sprite* letter = Sprite::create("Kipzo/" + std::to_string(k) + ".png");
        // Layout and timing go by the letters that loaded, so the rest close up without a gap.
        if (!letter) continue;  // a missing picture only logs
        letter->setAnchorPoint({0.5f, 0.5f});
        // Hidden until its first pop; after that the letter rests at full size between pops.
        letter->setScale(0);
        addChild(letter);
        letters_.add(letter);
    }
    layOut();
    dance();
    return true;
}

// Each letter adds 0.8 of its width to the total. In a row, three letters 50 wide give a total of
// 120 and centres at -35, 5 and 45.
void ZRKipzoSprite::layOut() {
    float total = 0;
    for (Sprite* letter : letters_) total += kOverlap * letter->getContentSize().width;
    if (radius == 0) {
        float a = 0;
        for (Sprite* letter : letters_) {
            float w = letter->getContentSize().width;
            letter->setPosition(-total / 2 + a + w / 2, 0);
            a += kOverlap * w;
        }
        return;
    }
    // An arc centred on the top, spanning total / radius radians, letters upright to it.
    float span = total / radius;
    float a = 0;
    float previousHalf = 0;
    bool first = true;
    for (Sprite* letter : letters_) {
        float half = letter->getContentSize().width / 2;
        // Here a is the angle from the arc's left end to the letter's centre. At radius 80, two
        // neighbours 50 wide are 0.8 * (25 + 25) = 40 apart along the arc, or 0.5 radians.
        a += first ? half / radius : kOverlap * (previousHalf + half) / radius;
        first = false;
        previousHalf = half;
        // The angle falls from left to right and is pi / 2 at the top, where the rotation is 0;
        // letters left of it get a negative rotation, those right of it a positive one.
        float theta = kPi / 2 + span / 2 - a;
        letter->setPosition(radius * std::cos(theta), radius * std::sin(theta));
        letter->setRotation((kPi / 2 - theta) * 180 / kPi);
    }
}

void ZRKipzoSprite::dance() {
    float d = animStartDelay;
    int k = 1;
    for (Sprite* letter : letters_) {
        float before = d + 0.1f * static_cast<float>(k - 1);
        // Makes every cycle last d + 1.1 s, which keeps the wave in step. With d = 1.4, letter 3
        // waits 1.6 s, pops for 0.2 s and waits 0.7 s, 2.5 s in all. The remainder is 0.1 s for
        // letter 9 and would turn negative from an eleventh letter on.
        float after = d + 0.9f - before;
        letter->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(before), ScaleTo::create(0.1f, 2.0f),
                              ScaleTo::create(0.1f, 1.0f), DelayTime::create(after)})));
        ++k;
    }
}
