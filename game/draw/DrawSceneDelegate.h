#pragma once

namespace engine {
class Node;
}

namespace QuilloDraw {

// What the drawing studio asks of the screen that opens it: the picture to draw on (lent with
// its background), the doodle drawn so far, and both handed back when the studio closes.
class DrawSceneDelegate {
public:
    virtual ~DrawSceneDelegate() = default;
    virtual engine::Node* backgroundNode(engine::Node* drawLayer) = 0;
    virtual engine::Node* coverDoodleNode(engine::Node* drawLayer) = 0;
    virtual void didDoodleFinish(engine::Node* backgroundNode, engine::Node* doodleNode) = 0;
};

}  // namespace QuilloDraw
