// An arpeggiator/sequencer controller on real parameters, driving a recording stand-in for
// the voices, with the MIDI input's part (restart on the first key) done as the engine does.
#pragma once

#include "ParameterFixture.h"
#include "VoiceRecorder.h"
#include "engine/sequencing/ArpSeqController.h"

#include <memory>

struct ArpSeqFixture
{
    ArpSeqFixture() : controller(std::make_unique<ArpSeqController>(voices, processor.state())) {}

    void set(const char* id, float plainValue) { processor.setPlain(id, plainValue); }

    // A key press and release as the MIDI input hands them over.
    void press(int note)
    {
        if (controller->isIdle())
            controller->restartClock();
        controller->addHeldNote(note);
    }
    void release(int note) { controller->removeHeldNote(note); }

    // n samples of the audio thread's per-sample step.
    void run(long n)
    {
        for (long i = 0; i < n; ++i)
        {
            controller->advance();
            ++voices.sample;
        }
    }

    ParameterOnlyProcessor processor;
    VoiceRecorder voices;
    std::unique_ptr<ArpSeqController> controller;
};
