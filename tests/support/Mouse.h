#pragma once

#include <JuceHeader.h>

namespace support
{
/** A mouse event as the main mouse source delivers it to a component, at a
    position in that component's own coordinates.
*/
inline juce::MouseEvent mouseEvent (juce::Component& target,
                                    juce::Point<float> position,
                                    juce::ModifierKeys modifiers = {},
                                    int numberOfClicks = 1,
                                    bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             now,
             position,
             now,
             numberOfClicks,
             dragged };
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

inline void mouseDownAt (juce::Component& target, juce::Point<int> local, juce::ModifierKeys modifiers = leftButton)
{
    target.mouseDown (mouseEvent (target, local.toFloat(), modifiers));
}

inline void mouseUpAt (juce::Component& target, juce::Point<int> local, juce::ModifierKeys modifiers = {})
{
    target.mouseUp (mouseEvent (target, local.toFloat(), modifiers));
}

inline void dragTo (juce::Component& target, juce::Point<int> local)
{
    target.mouseDrag (mouseEvent (target, local.toFloat(), leftButton, 1, true));
}

/** A press and release with the left button at a point of 'window', delivered
    to whatever component the mouse reaches there, as the window's peer would.
    Returns that component, or nullptr when the point lies outside.
*/
inline juce::Component* pressAt (juce::Component& window, juce::Point<int> point)
{
    auto* target = window.getComponentAt (point);

    if (target != nullptr)
    {
        const auto local = target->getLocalPoint (&window, point);
        mouseDownAt (*target, local);
        mouseUpAt (*target, local);
    }

    return target;
}

inline void doubleClick (juce::Component& target)
{
    target.mouseDoubleClick (mouseEvent (target, target.getLocalBounds().getCentre().toFloat(), {}, 2));
}

/** A click with the Alt key held, which sends a slider back to its default. */
inline void altClick (juce::Component& target)
{
    const auto centre = target.getLocalBounds().getCentre();
    const juce::ModifierKeys altAndLeft (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    mouseDownAt (target, centre, altAndLeft);
    mouseUpAt (target, centre, altAndLeft);
}
} // namespace support
