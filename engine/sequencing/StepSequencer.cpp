#include "engine/sequencing/StepSequencer.h"

#include <algorithm>
#include <cstdint>

StepSequencer::StepSequencer(VoiceControl& voices) : voiceManager(voices)
{
    for (int i = 0; i < numSteps; ++i)
        steps[static_cast<size_t>(i)].index = i;
}

int StepSequencer::playedNote(int root, int32_t offset)
{
    constexpr int64_t keys = 128;
    const int64_t note = static_cast<int64_t>(root) + offset;
    if (note > 2 * keys)
        return static_cast<int>(keys + 1 + (note - keys - 1) % keys);
    if (note < -keys)
        return static_cast<int>(-keys + ((note + keys) % keys + keys) % keys);
    return static_cast<int>(note);
}

void StepSequencer::resetSteps()
{
    for (auto& step : steps)
        step.reset();
}

void StepSequencer::addHeldNote(int note)
{
    const bool wasEmpty = heldNotes.isEmpty();
    if (heldNotes.addToFront(note) && wasEmpty)
        playIndex = 0;
}

void StepSequencer::removeHeldNote(int note)
{
    heldNotes.remove(note);
}

void StepSequencer::releaseAll()
{
    voiceManager.releaseGatedVoices();
    voiceManager.clearHeldNotes();
}

void StepSequencer::playStep()
{
    // The count may have been lowered below the playing step: that step plays once more
    // and the cycle starts again at 0.
    const int i = std::clamp(playIndex.load(), 0, numSteps - 1);
    playIndex = (i + 1 < stepCount.load()) ? i + 1 : 0;

    if (heldNotes.isEmpty())
    {
        releaseAll();
        playIndex = 0;
        return;
    }

    const auto& step = steps[static_cast<size_t>(i)];
    currentNote = playedNote(heldNotes[0], step.noteoffset);
    if (step.pause)
    {
        releaseAll();
        return;
    }

    // With slide the previous note is still held when this one starts: a legato change.
    if (!step.slide)
        releaseAll();
    // A step at velocity 0 still sounds, barely; a stored velocity outside 0..1 (a preset may
    // hold one) plays inside the voices' range: above 1 as 1, below 0 or not a number as 0 does.
    const float velocity = step.velocity;
    voiceManager.noteOn(0, currentNote, velocity > 0.0f ? std::min(velocity, 1.0f) : 0.0001f);
}
