#include "engine/filters/HalfbandFilter.h"
#include "engine/Vec4.h"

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
        for (int j = 0;; ++j)
        {
            const double term = (j % 2 == 0 ? 1.0 : -1.0) * power * std::sin((2.0 * j + 1.0) * c * kPi / order);
            numerator += term;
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

        const double w = numerator * kNomeFourthRoot / denominator;
        const double w2 = w * w;
        const double x = std::sqrt((1.0 - w2 / kModulus) * (1.0 - w2 * kModulus)) / (1.0 + w2);
        coefficients[static_cast<size_t>(i)] = (1.0 - x) / (1.0 + x);
    }
    return coefficients;
}

namespace
{
using dsp::load;
using dsp::store;
using dsp::Vec4;

template <size_t N> Vec4 run(HalfbandFilter::Stage<N>& stage, Vec4 v)
{
    for (size_t i = 0; i < N; ++i)
    {
        const Vec4 y = load(stage.y[i]);
        const Vec4 out = (v - y) * load(stage.a[i]) + load(stage.x[i]);
        store(stage.x[i], v);
        store(stage.y[i], out);
        v = out;
    }
    return v;
}

// Path 0 takes the later sample h1, path 1 the earlier h0; out: 0.5 (path 0 + path 1) per side.
template <size_t N>
std::array<float, 2> down(HalfbandFilter::Stage<N>& stage, float h0Left, float h1Left, float h0Right, float h1Right)
{
    const Vec4 p = run(stage, Vec4{h1Left, h0Left, h1Right, h0Right});
    return {0.5f * (p[0] + p[1]), 0.5f * (p[2] + p[3])};
}

template <size_t N> void setCoefficients(HalfbandFilter::Stage<N>& stage, const std::array<double, 4>& design)
{
    for (size_t i = 0; i < N; ++i)
        for (size_t path = 0; path < 2; ++path)
        {
            const auto a = static_cast<float>(design[2 * i + path]);
            stage.a[i][path] = a;
            stage.a[i][2 + path] = a;
        }
}
} // namespace

HalfbandFilter::HalfbandFilter()
{
    const auto four = designHalfband(4);
    const auto two = designHalfband(2);
    setCoefficients(upA, four);
    setCoefficients(downA, four);
    setCoefficients(upB, two);
    setCoefficients(downB, two);
}

HalfbandFilter::Stereo HalfbandFilter::upsample(float left, float right)
{
    const Vec4 e = run(upA, Vec4{left, left, right, right});
    const Vec4 first = run(upB, Vec4{e[0], e[0], e[2], e[2]});
    const Vec4 second = run(upB, Vec4{e[1], e[1], e[3], e[3]});
    return {{first[0], first[1], second[0], second[1]}, {first[2], first[3], second[2], second[3]}};
}

std::array<float, 2> HalfbandFilter::downsample(const Stereo& s)
{
    const auto d0 = down(downA, s.left[0], s.left[1], s.right[0], s.right[1]);
    const auto d1 = down(downA, s.left[2], s.left[3], s.right[2], s.right[3]);
    return down(downB, d0[0], d1[0], d0[1], d1[1]);
}

void HalfbandFilter::clear()
{
    upA.clear();
    upB.clear();
    downA.clear();
    downB.clear();
}
