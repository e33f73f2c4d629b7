#pragma once

#include <cstdint>

class vtkProp;
class vtkRenderer;

// A prop that draws other props of its renderer in its own render calls
// (many meshes in one draw call). A frame's check of which viewports changed
// takes the state of those props from it, as one item, instead of reading
// each prop's objects: it knows what it draws them by.
class DrawsForProps {
public:
    // Takes the values; a prop it leaves to draw itself is read as a frame
    // reads any prop.
    class State {
    public:
        virtual void add(std::uint64_t value) = 0;
        virtual void addProp(vtkProp* prop) = 0;
        // A value already differs from the state the frame was drawn with:
        // the rest need not be given.
        virtual bool differs() const = 0;

    protected:
        State() = default;
        State(const State&) = default;
        State& operator=(const State&) = default;
        ~State() = default;
    };

    // Whether it answers for prop in ren's frames (the prop is then left out
    // of the renderer's own reading).
    virtual bool answersFor(vtkProp* prop, vtkRenderer* ren) = 0;
    // What decides the pixels of the props it answers for in ren's next
    // frame; justDrawn: in the frame ren has just drawn (it may then use
    // what it decided in that frame).
    virtual void drawnState(vtkRenderer* ren, State& state, bool justDrawn) = 0;

protected:
    DrawsForProps() = default;
    DrawsForProps(const DrawsForProps&) = default;
    DrawsForProps& operator=(const DrawsForProps&) = default;
    ~DrawsForProps() = default;
};
