/*
 * Computes the elliptic halfband allpass coefficients once, in double precision, and serves them
 * as floats through one Design that every up and down stage reads. Lanes::clear zeroes one voice's
 * history in both channels. HalfbandFilter runs a single voice by splatting its samples over all
 * four Vec4 lanes, committing through a mask built from bit 0 and reading element 0 of each
 * result.
 */
#include "engine/filters/HalfbandFilter.h"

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
    // n is clamped to 0..4 so the four-entry array is never overrun. order is 2n + 1, so n = 4
    // gives 9 and n = 2 gives 5, and entries from n on keep their zero.
    n = n < 0 ? 0 : (n > 4 ? 4 : n);
    const double order = 2.0 * n + 1.0;

    for (int i = 0; i < n; ++i)
    {
        const double c = i + 1.0;

        // Theta-function series; the nome's powers q^(j(j+1)) and q^(j^2) grow by the ratio
        // q^(2j+2) and q^(2j+1) from one term to the next.
        double numerator = 0.0;
        double power = 1.0; // q^(j(j+1))
        double ratio = kNome * kNome;
        // The loop ends at the first term no larger than kNegligible. The nome is below 1, so its
        // powers shrink quickly.
        for (int j = 0;; ++j)
        {
            const double term = (j % 2 == 0 ? 1.0 : -1.0) * power * std::sin((2.0 * j + 1.0) * c * kPi / order);
            numerator += term;
            if (std::fabs(term) <= kNegligible)
                break;
            // After j = 0, power becomes q^2 and ratio q^4. After j = 1, power is q^6 = q^(2*3).
            power *= ratio;
            ratio *= kNome * kNome;
        }

        double denominator = 0.5;
        // This series starts at j = 1 with q^1 and goes on to q^4 and q^9, with the ratio growing
        // q^3, q^5 and so on.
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

        const double w = numerator * kNomeFourthRoot / denominator;
        const double w2 = w * w;
        const double x = std::sqrt((1.0 - w2 / kModulus) * (1.0 - w2 * kModulus)) / (1.0 + w2);
        // x maps to the allpass coefficient (1 - x) / (1 + x): x = 0 gives 1 and x = 1 gives 0.
        coefficients[static_cast<size_t>(i)] = (1.0 - x) / (1.0 + x);
    }
    return coefficients;
}

namespace halfband
{
Design::Design()
{
    const auto four4 = designHalfband(4);
    const auto two4 = designHalfband(2);
    for (size_t i = 0; i < 4; ++i)
        four[i] = static_cast<float>(four4[i]);
    for (size_t i = 0; i < 2; ++i)
        two[i] = static_cast<float>(two4[i]);
}

const Design& design()
{
    // A function-local static: it is built on the first call and shared by every oversampler after
    // that.
    static const Design d;
    return d;
}

void Lanes::clear(int lane)
{
    for (auto& ch : channel)
    {
        for (auto* s : {&ch.upA[0][0], &ch.upA[0][1], &ch.upA[1][0], &ch.upA[1][1], &ch.upB[0], &ch.upB[1],
                        &ch.downA[0][0], &ch.downA[0][1], &ch.downA[1][0], &ch.downA[1][1], &ch.downB[0], &ch.downB[1]})
        {
            // Only this lane's x and y are zeroed; the other voices' lanes keep their history.
            s->x[lane] = 0.0f;
            s->y[lane] = 0.0f;
        }
    }
}
} // namespace halfband

namespace
{
using dsp::Vec4;
const dsp::Mask4 kFirstLane = dsp::laneMask<Vec4>(1u);
} // namespace

HalfbandFilter::Stereo HalfbandFilter::upsample(float left, float right)
{
    std::array<Vec4, 4> l, r;
    halfband::upsample<Vec4>(lanes.channel[0], 0, kFirstLane, dsp::splat(left), l);
    halfband::upsample<Vec4>(lanes.channel[1], 0, kFirstLane, dsp::splat(right), r);
    return {{l[0][0], l[1][0], l[2][0], l[3][0]}, {r[0][0], r[1][0], r[2][0], r[3][0]}};
}

std::array<float, 2> HalfbandFilter::downsample(const Stereo& s)
{
    const auto quad = [](const std::array<float, 4>& x) {
        return std::array<Vec4, 4>{dsp::splat(x[0]), dsp::splat(x[1]), dsp::splat(x[2]), dsp::splat(x[3])};
    };
    const Vec4 l = halfband::downsample<Vec4>(lanes.channel[0], 0, kFirstLane, quad(s.left));
    const Vec4 r = halfband::downsample<Vec4>(lanes.channel[1], 0, kFirstLane, quad(s.right));
    return {l[0], r[0]};
}
