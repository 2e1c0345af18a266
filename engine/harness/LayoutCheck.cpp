/*
 * Finds touch targets cut off by the screen or a scroll window, and texts hidden under later
 * drawing. check() first flattens the visible tree into order_, in draw order, then tests each
 * node by its layout role. Text is tested by sampling points and asking opaqueAt() about the nodes
 * drawn after it, which reads alpha from the picture files. Displayed opacities must be up to
 * date, so the tree has to be drawn before the check.
 */
#include "engine/harness/LayoutCheck.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

// Half a point of slack: positions computed from odd picture sizes land on half points.
constexpr float kSlack = 0.5f;
// A label is sampled on a grid of at most this many points a side.
constexpr int kSamplesPerSide = 12;

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string boxText(const Rect& r) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "box (%.1f, %.1f)-(%.1f, %.1f)", r.minX(), r.minY(),
                  r.maxX(), r.maxY());
    return buffer;
}

// A rectangle with no width and no height counts as nothing, so worldBox can start from an empty
// one without pulling the origin into the result.
Rect unite(const Rect& a, const Rect& b) {
    if (a.size.width <= 0 && a.size.height <= 0) return b;
    if (b.size.width <= 0 && b.size.height <= 0) return a;
    float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Rectangles that only share an edge have no overlap and give the empty Rect().
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// With a screen edge at 0, a box starting at -0.4 still counts as inside and one at -0.6 does not.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.minX() >= outer.minX() - kSlack && inner.minY() >= outer.minY() - kSlack &&
           inner.maxX() <= outer.maxX() + kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

// A finger cannot use an item of a switched-off menu.
bool inDisabledMenu(const Node* node) {
    // The nearest menu above the node decides; a node under no menu counts as enabled.
    for (const Node* p = node->getParent(); p; p = p->getParent())
        if (auto* menu = dynamic_cast<const Menu*>(p)) return !menu->isEnabled();
    return false;
}

}  // namespace

std::string LayoutCheck::Problem::describe() const {
    const char* what = kind == Kind::OffScreen ? "off screen" : "covered";
    return std::string(what) + ": " + path + " " + detail;
}

LayoutCheck::LayoutCheck(const Rect& screen) : screen_(screen) {}

// Climbs to the root, then joins the parts in reverse, giving text such as
// "Scene/Menu/ImageMenuItem#3(play.png)". Allow-list patterns are matched against this text, so
// changing its form breaks existing entries.
std::string LayoutCheck::pathOf(const Node* node) {
    std::vector<std::string> parts;
    for (const Node* n = node; n; n = n->getParent()) {
        std::string part = n->className();
        if (n->getTag() != Node::kInvalidTag) part += "#" + std::to_string(n->getTag());
        const Node* picture = n;
        // A menu item draws nothing itself, so its normal image supplies the file name.
        if (auto* item = dynamic_cast<const ImageMenuItem*>(n)) picture = item->getNormalImage();
        if (auto* sprite = dynamic_cast<const Sprite*>(picture)) {
            std::string file = baseName(sprite->textureFile());
            if (!file.empty()) part += "(" + file + ")";
        }
        parts.push_back(part);
    }
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        path += (path.empty() ? "" : "/") + *it;
    return path;
}

// A node with a size of its own is measured by that alone. Otherwise the box is the union of its
// visible children's boxes, and it is empty when there are none.
Rect LayoutCheck::worldBox(const Node* node) {
    const Size& size = node->getContentSize();
    if (size.width > 0 && size.height > 0)
        return node->nodeToWorldTransform().applyRect(Rect(Vec2(), size));
    Rect box;
    for (const Node* child : node->getChildren())
        if (child->isVisible()) box = unite(box, worldBox(child));
    return box;
}

std::vector<LayoutCheck::Problem> LayoutCheck::check(Node* root) {
    std::vector<Problem> out;
    order_.clear();
    if (!root) return out;
    // The list must be complete before any text is tested, since checkText looks at nodes that
    // come later in it.
    collect(root);
    for (size_t i = 0; i < order_.size(); ++i) {
        Node::LayoutRole role = order_[i].node->layoutRole();
        if (role == Node::LayoutRole::TouchTarget) checkTouchTarget(order_[i].node, out);
        if (role == Node::LayoutRole::Text) checkText(i, out);
    }
    return out;
}

// Draw order, as Node::visit walks the tree: children below zero, the node, the rest.
void LayoutCheck::collect(Node* node) {
    if (!node->isVisible()) return;
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by z order: the loop stops at the first one that is not
    // negative.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) collect(children[i]);
    size_t self = order_.size();
    order_.push_back(Drawn{node, 0});
    for (; i < children.size(); ++i) collect(children[i]);
    // Marks one past the node's last descendant: a label at index 5 with three glyphs gets 9. The
    // entry is reached by index because the recursion may have reallocated order_.
    order_[self].end = order_.size();
}

void LayoutCheck::checkTouchTarget(Node* node, std::vector<Problem>& out) {
    if (inDisabledMenu(node)) return;
    Rect box = worldBox(node);
    if (box.size.width <= 0 || box.size.height <= 0) return;
    // Inside a clipping scroll view only its window shows; what lies wholly outside it is
    // scrolled away, not misplaced.
    Rect visible = screen_;
    for (const Node* p = node->getParent(); p; p = p->getParent()) {
        auto* view = dynamic_cast<const ScrollView*>(p);
        if (!view || !view->isClippingToBounds()) continue;
        Rect window = view->nodeToWorldTransform().applyRect(Rect(Vec2(), view->getViewSize()));
        if (!box.intersectsRect(window)) return;
        visible = intersect(visible, window);
    }
    // Wholly outside, it is parked off the screen: not seen, not reached.
    if (inside(box, visible) || !box.intersectsRect(visible)) return;
    out.push_back({Problem::Kind::OffScreen, pathOf(node), boxText(box)});
}

void LayoutCheck::checkText(size_t index, std::vector<Problem>& out) {
    Node* label = order_[index].node;
    Rect box = intersect(worldBox(label), screen_);
    if (box.size.width <= 0 || box.size.height <= 0) return;
    // One sample a point up to the limit, and at least two a side: a 100 by 20 label gets 12 by 12
    // samples, a 30 by 8 one 12 by 8.
    int nx = std::clamp(static_cast<int>(box.size.width), 2, kSamplesPerSide);
    int ny = std::clamp(static_cast<int>(box.size.height), 2, kSamplesPerSide);
    int covered = 0;
    Node* coverer = nullptr;
    // What the label's own subtree draws is its glyphs, not a cover.
    size_t firstLater = order_[index].end;
    for (int iy = 0; iy < ny; ++iy) {
        for (int ix = 0; ix < nx; ++ix) {
            // Samples sit at the centres of the grid cells, so none falls on the box's edge.
            Vec2 p(box.minX() + box.size.width * (ix + 0.5f) / nx,
                   box.minY() + box.size.height * (iy + 0.5f) / ny);
            for (size_t k = firstLater; k < order_.size(); ++k) {
                if (!opaqueAt(order_[k].node, p)) continue;
                // Each sample counts once however many nodes cover it. The report names only the
                // node that covered the first such sample, though others may cover the rest.
                ++covered;
                if (!coverer) coverer = order_[k].node;
                break;
            }
        }
    }
    if (covered < kCoveredShare * nx * ny) return;
    char share[32];
    // Integer division rounds down: 96 of 144 samples is reported as 66%.
    std::snprintf(share, sizeof share, " %d%% under ", covered * 100 / (nx * ny));
    out.push_back({Problem::Kind::Covered, pathOf(label), boxText(box) + share + pathOf(coverer)});
}

// Judges one node alone, so two half-transparent layers do not add up to a cover. Nodes that are
// neither colour layers nor sprites with a picture file never cover.
bool LayoutCheck::opaqueAt(Node* node, Vec2 world) {
    constexpr int kOpaque = 160;  // alpha times opacity, out of 255
    if (node->layoutRole() == Node::LayoutRole::Text) return false;  // text over text reads
    if (auto* colour = dynamic_cast<ColorLayer*>(node)) {
        if (node->getDisplayedOpacity() < kOpaque) return false;
        Vec2 local = node->convertToNodeSpace(world);
        const Size& s = colour->getContentSize();
        return local.x >= 0 && local.y >= 0 && local.x < s.width && local.y < s.height;
    }
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || !sprite->getTexture() || node->getDisplayedOpacity() < kOpaque) return false;
    Image* picture = pictureOf(sprite->textureFile());
    if (!picture) return false;
    Quad q = sprite->localQuad();
    Vec2 local = node->convertToNodeSpace(world);
    float w = q.br.x - q.bl.x, h = q.tl.y - q.bl.y;
    if (w <= 0 || h <= 0) return false;
    float fx = (local.x - q.bl.x) / w, fy = (local.y - q.bl.y) / h;
    if (fx < 0 || fy < 0 || fx >= 1 || fy >= 1) return false;
    // Texture coordinates are followed along both edges from the bottom left corner, so flipped
    // frames and frames stored rotated also work. With u from 0.25 to 0.75 along the bottom edge,
    // fx 0.5 gives 0.5, column 128 of a texture 256 wide.
    float u = q.bl.u + fx * (q.br.u - q.bl.u) + fy * (q.tl.u - q.bl.u);
    float v = q.bl.v + fx * (q.br.v - q.bl.v) + fy * (q.tl.v - q.bl.v);
    int px = static_cast<int>(u * sprite->getTexture()->pixelsWide());
    int py = static_cast<int>(v * sprite->getTexture()->pixelsHigh());
    // The texture's size and the file picture's size are separate values, so the pixel is checked
    // against the picture before it is read.
    if (px < 0 || py < 0 || px >= picture->width() || py >= picture->height()) return false;
    int alpha = picture->data()[(static_cast<size_t>(py) * picture->width() + px) * 4 + 3];
    // Alpha 200 at opacity 220 gives 172 and covers; at opacity 200 it gives 156 and does not.
    return alpha * node->getDisplayedOpacity() / 255 >= kOpaque;
}

// Decodes each file once and keeps the picture for the life of the process. A failed load is kept
// as null, so it is not tried again for every sample.
Image* LayoutCheck::pictureOf(const std::string& file) {
    static std::map<std::string, RefPtr<Image>> pictures;
    if (file.empty()) return nullptr;  // drawn at run time (text, render textures)
    auto it = pictures.find(file);
    if (it != pictures.end()) return it->second.get();
    RefPtr<Image> picture(Image::createWithFile(file));
    Image* raw = picture.get();
    pictures[file] = picture;
    return raw;
}

}  // namespace engine
