#include "engine/modulation/Adsr.h"

float Adsr::process(float a, float b, float s, float r, float e, float f, float g)
{
    const float m = minimumRate;
    float v = value;

    switch (stage)
    {
        case attack:
        {
            // Approaches 1.01 so the top is reached in finite time; the shaped curve grows with v.
            const float plain = ((1.0f - v) * 2.0f + 0.12f) * m + (1.01f - v) * a;
            float increment = plain;
            if (e > 0.0f)
            {
                const float shaped = (2.0f * v + 0.12f) * m + (0.01f + v) * a;
                increment = plain * (1.0f - e) + shaped * e;
            }
            v += increment;
            if (v >= 1.0f)
            {
                stage = decay;
                value = 1.0f;
                return 1.0f;
            }
            value = v;
            return v;
        }
        case decay:
        {
            // Approaches 0.05 below the sustain level, so the sustain threshold is always crossed.
            const float d = v - s;
            const float plain = (0.12f + d) * m + (0.05f + d) * b;
            float decrement = plain;
            if (f > 0.0f)
            {
                const float shaped = ((1.0f - d) + 0.12f) * m + ((1.0f - d) + 0.05f) * b;
                decrement = plain * (1.0f - f) + shaped * f;
            }
            v -= decrement;
            if (0.001f + s < v)
            {
                value = v;
                return v;
            }
            stage = sustain;
            value = s;
            return s;
        }
        case sustain:
            value = s;
            return s;
        case release:
        {
            const float plain = (2.0f * v + 0.12f) * m + (0.001f + v) * r;
            float decrement = plain;
            if (g > 0.0f)
            {
                const float shaped = ((1.0f - v) * 2.0f + 0.12f) * m + (1.001f - v) * r;
                decrement = plain * (1.0f - g) + shaped * g;
            }
            v -= decrement;
            if (v <= 0.0001f)
            {
                stage = idle;
                value = 0.0f;
                return 0.0f;
            }
            value = v;
            return v;
        }
        default:
            return 0.0f;
    }
}
