#pragma once

#include <vector>

class vtkProp;

// A prop that draws other props from its own render calls. It names them, so
// that a frame can tell from their modification times (and its own) whether
// it would draw the same pixels again; whatever else decides its drawing
// moves its own modification time. A prop that draws a part only in some
// states names it only in those, so that the list itself tells them apart.
class DrawnParts {
public:
    virtual void drawnParts(std::vector<vtkProp*>& parts) = 0;

protected:
    DrawnParts() = default;
    DrawnParts(const DrawnParts&) = default;
    DrawnParts& operator=(const DrawnParts&) = default;
    ~DrawnParts() = default;
};
