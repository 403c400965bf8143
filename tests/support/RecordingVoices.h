// A stand-in for the voices that writes every call of the note interface to a log, one
// line per call with values to three decimals, e.g. "on 2 60 1.000", "off 60", "pitch 60 48.000".
#pragma once

#include "engine/voice/QuibMpeInterface.h"

#include <cstdio>
#include <string>
#include <vector>

class RecordingVoices : public VoiceControl
{
public:
    void noteOn(int channel, int note, float velocity) override
    {
        add("on %d %d %.3f", channel, note, static_cast<double>(velocity));
    }
    void noteOff(int note) override { add("off %d", note); }
    void setNotePressure(int note, float value) override { add("pressure %d %.3f", note, value); }
    void setNoteTimbre(int note, float value) override { add("timbre %d %.3f", note, value); }
    void setPitchBend(int note, float value) override { add("bend %d %.3f", note, value); }
    void setNotePitch(int note, float semitones) override { add("pitch %d %.3f", note, semitones); }
    bool isMono() const override { return false; }
    void releaseGatedVoices() override { log.emplace_back("releaseGated"); }
    void clearHeldNotes() override { log.emplace_back("clearHeld"); }

    // The log's lines that start with the prefix.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const auto& line : log)
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    std::vector<std::string> log;

private:
    template <typename... Args> void add(const char* format, Args... args)
    {
        char text[64];
        std::snprintf(text, sizeof text, format, args...); // floats are promoted to double
        log.emplace_back(text);
    }
};
