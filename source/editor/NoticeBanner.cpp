/*
 * Shows the oldest waiting notice in a label, adds a count when more than one waits, and hides the
 * banner when the oldest text is empty. The banner listens to the notices from construction to
 * destruction, refreshing through update on each change, and its OK button dismisses the oldest
 * notice.
 */
#include "editor/NoticeBanner.h"

#include "data/EditorLayout.h"

namespace
{
const auto bannerColour = juce::Colours::lightgoldenrodyellow;
const auto bannerEdgeColour = juce::Colours::darkgoldenrod;
constexpr float messageFontHeight = 12.5f;
constexpr float messageMinimumScale = 0.75f;
} // namespace

NoticeBanner::NoticeBanner (UserNotices& noticesToShow)
    : notices (noticesToShow)
{
    // Opaque is kept true because paint fills every pixel.
    setOpaque (true);

    message.setFont (juce::Font (messageFontHeight));
    message.setColour (juce::Label::textColourId, juce::Colours::black);
    message.setJustificationType (juce::Justification::centredLeft);
    message.setMinimumHorizontalScale (messageMinimumScale);
    addAndMakeVisible (message);

    dismissButton.onClick = [this]
    { notices.dismissOldest(); };
    addAndMakeVisible (dismissButton);

    notices.addListener (this);
    // Brings the banner in line with notices that were already waiting before it started
    // listening.
    update();
}

NoticeBanner::~NoticeBanner()
{
    notices.removeListener (this);
}

void NoticeBanner::update()
{
    const auto& waiting = notices.getWaiting();
    const auto text = waiting.isEmpty() ? juce::String() : waiting[0];

    // With three waiting and "Disk full" oldest, the label reads "Disk full (1 of 3)".
    message.setText (waiting.size() > 1 ? text + " (1 of " + juce::String (waiting.size()) + ")" : text,
                     juce::dontSendNotification);
    // An empty oldest notice hides the banner even while others wait.
    setVisible (text.isNotEmpty());
}

void NoticeBanner::paint (juce::Graphics& g)
{
    g.fillAll (bannerColour);
    g.setColour (bannerEdgeColour);
    g.drawRect (getLocalBounds());
}

void NoticeBanner::resized()
{
    using namespace EditorLayout;

    auto area = getLocalBounds().reduced (noticePadding);
    // Leaves room on the right for the button and a gap; the button itself is placed by
    // EditorLayout, not from this area.
    area.removeFromRight (noticeDismissWidth + noticePadding);
    dismissButton.setBounds (noticeDismissButton());
    message.setBounds (area);
}
