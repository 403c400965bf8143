#include "gui/widgets/QuibAudioProcessorEditor.h"

#include "gui/mainpanel/SubComponent.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/QuibAudioProcessor.h"
#include "processor/QuibProperties.h"

#include <cmath>

namespace
{
double limitScale(double scale)
{
    return juce::jlimit(static_cast<double>(QuibAudioProcessorEditor::kMinimumScale),
                        static_cast<double>(QuibAudioProcessorEditor::kMaximumScale), scale);
}
} // namespace

QuibAudioProcessorEditor::QuibAudioProcessorEditor(QuibAudioProcessor& processorToUse)
    : juce::AudioProcessorEditor(processorToUse), quibProcessor(processorToUse)
{
    // Before the panel measures any text: fonts resolve through the program's font rule.
    QuibLookAndFeel::installAsDefault();

    mainPanel = std::make_unique<SubComponent>(quibProcessor, this);
    mainPanel->setSize(kDesignWidth, kDesignHeight);

    const float scale = readScale(*quibProcessor.properties);
    setSize(scaledSize(scale, kDesignWidth), scaledSize(scale, kDesignHeight));
    addAndMakeVisible(*mainPanel);

    setResizable(true, true);
    // Only later resizing is limited: a stored scale below the limits still opens as stored.
    getConstrainer()->setSizeLimits(kMinimumWidth, kMinimumHeight, kMaximumSize, kMaximumSize);
    getConstrainer()->setFixedAspectRatio(static_cast<double>(static_cast<float>(kDesignWidth) / kDesignHeight));
}

QuibAudioProcessorEditor::~QuibAudioProcessorEditor()
{
    mainPanel.reset();
}

void QuibAudioProcessorEditor::resized()
{
    // A window collapsed to nothing says nothing about the scale the user wants.
    if (getWidth() <= 0)
        return;

    const float scale = static_cast<float>(getWidth()) / static_cast<float>(kDesignWidth);
    saveScale(*quibProcessor.properties, scale);
    mainPanel->setTransform(juce::AffineTransform::scale(scale));
}

void QuibAudioProcessorEditor::saveScale(QuibPropertiesBase& settings, float scale)
{
    const double stored =
        std::isfinite(scale) ? limitScale(static_cast<double>(scale)) : static_cast<double>(settings.defaultGuiScale);
    auto& file = settings.getUserSettings();
    file.setValue(settings.scaleKey, stored);

    // Other editors and the settings file's own timer write the same file.
    const juce::ScopedLock lock(file.getLock());
    if (file.needsToBeSaved())
        file.saveIfNeeded();
}

float QuibAudioProcessorEditor::readScale(QuibPropertiesBase& settings)
{
    const double stored =
        settings.getUserSettings().getDoubleValue(settings.scaleKey, static_cast<double>(settings.defaultGuiScale));
    if (!std::isfinite(stored))
        return settings.defaultGuiScale;
    return static_cast<float>(limitScale(stored));
}

int QuibAudioProcessorEditor::scaledSize(float scale, int designSize)
{
    return static_cast<int>(std::trunc(static_cast<double>(scale) * designSize + 0.001));
}
