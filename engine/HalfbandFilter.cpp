/*
 * Computes the oversampling filter's allpass coefficients from an elliptic halfband design and
 * runs each channel's samples through them. designHalfband sums two theta-function series for each
 * coefficient. The constructor designs the 4-coefficient and 2-coefficient sets once and copies
 * them into both channels' up and down stages. upsample runs the 4-coefficient stage and then the
 * 2-coefficient stage, and downsample applies the same stage order.
 */
#include "engine/HalfbandFilter.h"

#include <cmath>

namespace
{
// Modulus, nome and the nome's fourth root of the design (fixed transition band).
constexpr double kModulus = 0.5278640398038632;
constexpr double kNome = 0.020402270924399852;
constexpr double kNomeFourthRoot = 0.37793718813468147;
constexpr double kPi = 3.14159265358979323846;
constexpr double kNegligible = 1e-100;
} // namespace

std::array<double, 4> designHalfband(int n)
{
    std::array<double, 4> coefficients{};
    // Clamping to 0..4 keeps every write inside the four-entry array. Entries from n on stay zero
    // from the value-initialised array.
    n = n < 0 ? 0 : (n > 4 ? 4 : n);
    // For example, n = 4 gives order 9 and n = 2 gives order 5.
    const double order = 2.0 * n + 1.0;

    for (int i = 0; i < n; ++i)
    {
        // The angles use c = i + 1, so for n = 2 the coefficients come from pi/5 and 2pi/5.
        const double c = i + 1.0;

        // Theta-function series; the nome's powers q^(j(j+1)) and q^(j^2) grow by the ratio
        // q^(2j+2) and q^(2j+1) from one term to the next.
        double numerator = 0.0;
        double power = 1.0; // q^(j(j+1))
        double ratio = kNome * kNome;
        for (int j = 0;; ++j)
        {
            const double term = (j % 2 == 0 ? 1.0 : -1.0) * power * std::sin((2.0 * j + 1.0) * c * kPi / order);
            numerator += term;
            // Each series stops once a term's magnitude falls to 1e-100. The powers of the nome
            // (about 0.02) shrink quickly, so the loop ends after a few terms.
            if (std::fabs(term) <= kNegligible)
                break;
            power *= ratio;
            ratio *= kNome * kNome;
        }

        double denominator = 0.5;
        power = kNome; // q^(j^2)
        ratio = kNome * kNome * kNome;
        for (int j = 1;; ++j)
        {
            const double term = (j % 2 == 0 ? 1.0 : -1.0) * power * std::cos(2.0 * j * c * kPi / order);
            denominator += term;
            if (std::fabs(term) <= kNegligible)
                break;
            power *= ratio;
            ratio *= kNome * kNome;
        }

        // w is the ratio of the two series scaled by the nome's fourth root.
        const double w = numerator * kNomeFourthRoot / denominator;
        const double w2 = w * w;
        const double x = std::sqrt((1.0 - w2 / kModulus) * (1.0 - w2 * kModulus)) / (1.0 + w2);
        // (1 - x)/(1 + x) maps x to the allpass coefficient: x = 0 gives 1, and x = 1 gives 0.
        coefficients[static_cast<size_t>(i)] = (1.0 - x) / (1.0 + x);
    }
    return coefficients;
}

HalfbandFilter::HalfbandFilter()
{
    // Both sets are designed in double precision and rounded to float per coefficient. Both
    // channels and both directions share the same values.
    const auto four = designHalfband(4);
    const auto two = designHalfband(2);
    for (auto& channel : channels)
    {
        for (size_t i = 0; i < 4; ++i)
        {
            channel.upA.a[i] = static_cast<float>(four[i]);
            channel.downA.a[i] = static_cast<float>(four[i]);
        }
        for (size_t i = 0; i < 2; ++i)
        {
            channel.upB.a[i] = static_cast<float>(two[i]);
            channel.downB.a[i] = static_cast<float>(two[i]);
        }
    }
}

std::array<float, 4> HalfbandFilter::upsample(int channel, float x)
{
    // channel & 1 limits the index to 0 or 1, so 2 selects left and 3 selects right.
    auto& c = channels[static_cast<size_t>(channel & 1)];
    const auto e = c.upA.up(x);
    // The second stage runs on each first-stage output in turn, so its history carries from one
    // call to the next. The four results keep that time order.
    const auto first = c.upB.up(e[0]);
    const auto second = c.upB.up(e[1]);
    return {first[0], first[1], second[0], second[1]};
}

float HalfbandFilter::downsample(int channel, const std::array<float, 4>& s)
{
    auto& c = channels[static_cast<size_t>(channel & 1)];
    // Pairs (0,1) and then (2,3) halve four samples to two before the second stage halves them to
    // one. Each call updates the stage's history, so this order matters.
    const float d0 = c.downA.down(s[0], s[1]);
    const float d1 = c.downA.down(s[2], s[3]);
    return c.downB.down(d0, d1);
}

// Only the x and y histories are reset. The coefficients stay in place.
void HalfbandFilter::clear()
{
    for (auto& channel : channels)
    {
        channel.upA.clear();
        channel.upB.clear();
        channel.downA.clear();
        channel.downB.clear();
    }
}
