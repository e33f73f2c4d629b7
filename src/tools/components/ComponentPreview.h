#pragma once

#include <map>
#include <vector>

// What the preview of a labelling is made of, without the toolkit types: the
// tool copies the points into its transfer function (label value -> colour
// and opacity) and shows the colour map over the label volume in 2D.
namespace ComponentPreview {

struct Rgb {
    double r = 0, g = 0, b = 0;  // 0 to 1
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The colours the colour manager hands out, asked in label order.
class Colours {
public:
    virtual ~Colours() = default;
    virtual int currentIndex() const = 0;
    virtual Rgb annotation() const = 0;
    virtual Rgb lighterAnnotation() const = 0;
    virtual Rgb indexed(int index) const = 0;
};

struct Points {
    // x, r, g, b per point: one per record and a closing one.
    std::vector<double> colour;
    // x, opacity per point, the same labels.
    std::vector<double> opacity;
    // The labels shown (opacity 1) and their colours.
    std::map<int, Rgb> shown;
};

}  // namespace ComponentPreview
