// The preview points of ConnectedComponentsAnalyzer.
#include "tasks/ThreadProgress.h"
#include "tools/components/ConnectedComponentsAnalyzer.h"

// Turns the region records into colour and opacity points, one of each per label at position g,
// plus a closing pair past the last label. A label is opaque when it is active, not outside,
// between lower and upper voxels inclusive, and a hole exactly if holes are asked for. Those
// labels also go into out.shown with their colour. A cancel empties out and returns false, so no
// partial list is handed back.
bool ConnectedComponentsAnalyzer::buildPreview(double lower, double upper, bool holes, bool separated,
                                               const QList<int>& selected, const ComponentPreview::Colours& colours,
                                               ComponentPreview::Points& out, ThreadProgress* progress) const
{
    using ComponentPreview::Rgb;
    out = ComponentPreview::Points();
    // A flag per label: millions of records meet a list of picks.
    std::vector<char> picked(static_cast<std::size_t>(componentCount()), 0);
    // The id indexes picked directly, so ids without a record must be dropped first.
    for (int id : selected)
        if (hasRecord(id))
            picked[static_cast<std::size_t>(id)] = 1;
    int index = colours.currentIndex();
    const Rgb annotation = colours.annotation();
    const Rgb lighter = colours.lighterAnnotation();
    const int count = componentCount();
    out.colour.reserve(4 * std::size_t(count + 1));
    out.opacity.reserve(2 * std::size_t(count + 1));
    for (int g = 0; g < count; ++g) {
        const bool pick = picked[static_cast<std::size_t>(g)];
        Rgb c;
        if (separated)
            c = pick ? annotation : colours.indexed(index);
        else
            c = pick ? lighter : annotation;
        // Advances for picked and hidden labels too: label g keeps colour currentIndex() + g
        // whatever is picked or filtered.
        if (separated)
            ++index;
        const double s = regions.voxelCount[static_cast<std::size_t>(g)];
        const bool shown = flag(g, Active) && !isOutside(g) && lower <= s && s <= upper && isHole(g) == holes;
        out.colour.insert(out.colour.end(), {double(g), c.r, c.g, c.b});
        out.opacity.insert(out.opacity.end(), {double(g), shown ? 1.0 : 0.0});
        if (shown)
            out.shown[g] = c;
        // Polled after every 4096 labels, first at g = 4095.
        if (progress && g % 4096 == 4095 && progress->canceled()) {
            out = ComponentPreview::Points();
            return false;
        }
    }
    const Rgb closing = separated ? colours.indexed(index) : annotation;
    // Without labels the closing point sits at 1, the only point in each list.
    const double end = count > 0 ? double(count) : 1.0;
    out.colour.insert(out.colour.end(), {end, closing.r, closing.g, closing.b});
    out.opacity.insert(out.opacity.end(), {end, 0.0});
    ThreadProgress::updateOf(progress, 1.0);
    return true;
}
