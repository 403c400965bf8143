// The switching fade of the EQ and of each chorus unit: a stage fades its processed signal
// in over 1000 samples when switched on, fades it out when switched off, and only then goes
// idle. Audio thread only: the listener's switch is handed in every sample, so a switch-on
// that arrives while the stage is fading out to idle can never be lost.
#pragma once

struct StageFade
{
    static constexpr float rampStep = 0.001f;

    bool on = false;
    bool active = false;
    float rampDirection = 1.0f;
    float ramp = 0.0f; // share of the processed signal

    // Takes over the switch; returns whether the stage processes this sample.
    bool follow(bool switchedOn)
    {
        if (switchedOn != on)
        {
            on = switchedOn;
            rampDirection = on ? 1.0f : -1.0f;
        }
        if (on)
            active = true;
        return active;
    }

    // Mixes the processed pair into the dry pair by the ramp, then moves the ramp on.
    void mix(float& left, float& right, float processedLeft, float processedRight)
    {
        if (on)
        {
            if (ramp >= 1.0f)
            {
                ramp = 1.0f;
                left = processedLeft;
                right = processedRight;
                return;
            }
        }
        else if (ramp <= 0.0f)
        {
            ramp = 0.0f;
            active = false;
            return;
        }
        left = left * (1.0f - ramp) + processedLeft * ramp;
        right = right * (1.0f - ramp) + processedRight * ramp;
        ramp += rampStep * rampDirection;
    }
};
