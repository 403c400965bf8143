// The free envelope's curve and steps in a preset document: a damaged or foreign curve is
// made into one the envelope can run (sorted, with one start and one end point, within the
// unit square and the point capacity), and a read curve reaches the evaluation.
#include "engine/modulation/FreeEnvelope.h"
#include "processor/PresetSections.h"

#include <gtest/gtest.h>

namespace
{
// Every case's children are wrapped in the preset root. A case whose text doesn't parse throws, so
// a broken case can't pass as a reader result.
std::unique_ptr<juce::XmlElement> document(const juce::String& children)
{
    auto element = juce::parseXML("<Quib-One>" + children + "</Quib-One>");
    if (element == nullptr)
        throw std::runtime_error(("does not parse: " + children).toStdString());
    return element;
}

// The extra attributes are inserted verbatim. Any coordinate or handle left out is absent from the
// element, so the case shows what the reader makes of a missing attribute.
juce::String point(float x, float y, const char* extra = "")
{
    return "<splinePoint centerPointX=\"" + juce::String(x) + "\" centerPointY=\"" + juce::String(y) + "\" " + extra +
           "/>";
}

// The curve as "x:flags" per point, flags S (start) and E (end), e.g. "0:S 0.5: 1:E".
std::string describe(const std::vector<SplinePoint>& points)
{
    // Coordinates are printed through juce::String, so 0.5f shows as "0.5" and 1.0f as "1".
    std::string out;
    for (const auto& p : points)
    {
        if (!out.empty())
            out += ' ';
        out +=
            juce::String(p.centerPointX).toStdString() + ":" + (p.isStartPoint ? "S" : "") + (p.isEndPoint ? "E" : "");
    }
    return out;
}
} // namespace

// The cases cover a missing envelope, too few points, missing or misplaced or doubled flags, and
// out-of-range coordinates. In each, the expected curve starts with S, ends with E, and is
// ascending in x.
TEST(PresetEnvelopeSection, CurvesAreMadeRunnable)
{
    const struct
    {
        const char* name;
        juce::String children;
        std::string curve;
    } cases[] = {
        {"no envelope child: the default shape", "", "0:S 1:E"},
        {"an empty envelope: the default shape", "<envelope/>", "0:S 1:E"},
        {"a single point: the default shape", "<envelope>" + point(0.3f, 0.2f, "isStartPoint=\"1\"") + "</envelope>",
         "0:S 1:E"},
        {"unflagged points are sorted by x, the outer ones flagged",
         "<envelope>" + point(0.8f, 0.1f) + point(0.1f, 0.2f) + point(0.5f, 0.3f) + "</envelope>", "0.1:S 0.5: 0.8:E"},
        {"an end point listed first still ends the curve",
         "<envelope>" + point(1.0f, 0.1f, "isEndPoint=\"1\"") + point(0.0f, 0.2f, "isStartPoint=\"1\"") +
             point(0.4f, 0.3f) + "</envelope>",
         "0:S 0.4: 1:E"},
        {"two start points: the second becomes an inner point",
         "<envelope>" + point(0.0f, 0.1f, "isStartPoint=\"1\"") + point(0.2f, 0.2f, "isStartPoint=\"1\"") +
             point(1.0f, 0.3f) + "</envelope>",
         "0:S 0.2: 1:E"},
        {"a point flagged both ways counts once",
         "<envelope>" + point(0.0f, 0.1f, "isStartPoint=\"1\" isEndPoint=\"1\"") + point(1.0f, 0.2f) + "</envelope>",
         "0:S 1:E"},
        {"coordinates outside the square or not finite are limited",
         "<envelope><splinePoint centerPointX=\"-3\"/><splinePoint centerPointX=\"nan\"/>"
         "<splinePoint centerPointX=\"7.5\"/></envelope>",
         "0:S 0: 1:E"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FreeEnvelope envelope;
        envelope.setPoints({}); // anything but the default, so a default result is the reader's
        // The reader builds the curve from the children in one call; each case uses a fresh
        // envelope.
        PresetSections::readEnvelope(*document(c.children), envelope);
        EXPECT_EQ(describe(envelope.getPoints()), c.curve);
    }
}

// The start point's "inf" becomes 0, like the other non-finite inputs, and not the upper edge. A
// right handle that lies left of its point is moved to the point's x, and a left handle that lies
// right of it is likewise moved to the point.
TEST(PresetEnvelopeSection, HandlesStayInTheSquareAndOnTheirSide)
{
    FreeEnvelope envelope;
    PresetSections::readEnvelope(
        *document("<envelope>"
                  "<splinePoint isStartPoint=\"1\" centerPointY=\"inf\" controlPointRightX=\"-1\" "
                  "controlPointRightY=\"2\"/>"
                  "<splinePoint centerPointX=\"0.5\" centerPointY=\"0.5\" controlPointLeftX=\"0.9\" "
                  "controlPointLeftY=\"-0.5\" controlPointRightX=\"0.1\" controlPointRightY=\"0.75\"/>"
                  "<splinePoint isEndPoint=\"1\" centerPointX=\"1\" controlPointLeftX=\"2\"/>"
                  "</envelope>"),
        envelope);

    const auto points = envelope.getPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].centerPointY, 0.0f);
    EXPECT_EQ(points[0].controlPointRightX, 0.0f); // raised to its point
    EXPECT_EQ(points[0].controlPointRightY, 1.0f);
    EXPECT_EQ(points[1].controlPointLeftX, 0.5f); // lowered to its point
    EXPECT_EQ(points[1].controlPointLeftY, 0.0f);
    EXPECT_EQ(points[1].controlPointRightX, 0.5f); // raised to its point
    EXPECT_EQ(points[1].controlPointRightY, 0.75f);
    // A handle at 2 is limited to the square's edge at 1, which is also where the end point sits.
    EXPECT_EQ(points[2].controlPointLeftX, 1.0f);
    for (const auto& p : points)
    {
        // The reader resets the selection and hit radius of every point, whatever the document
        // holds.
        EXPECT_FALSE(p.selected);
        EXPECT_FLOAT_EQ(p.hitRadius, 1.0f / 18.0f);
    }
}

// Past the capacity, the first capacity - 1 children and the last are read, as points in curve
// order, whatever their tags: text between elements makes points too.
TEST(PresetEnvelopeSection, ALongCurveKeepsItsFirstPointsAndItsEndWithinTheCapacity)
{
    constexpr int capacity = FreeEnvelope::capacity;
    // Points at x = i / (count - 1): the curve keeps the first capacity - 1 and x = 1.
    auto inOrder = [](int count) {
        juce::String children = "<envelope>";
        for (int i = 0; i < count; ++i)
            children << point(static_cast<float>(i) / static_cast<float>(count - 1), 0.5f);
        return children + "</envelope>";
    };
    auto inReverse = [](int count) {
        juce::String children = "<envelope>";
        for (int i = count - 1; i >= 0; --i)
            children << point(static_cast<float>(i) / static_cast<float>(count - 1), 0.5f);
        return children + "</envelope>";
    };
    // Gives the first kept − 1 positions of an evenly spaced run, then 1.0 for the last child,
    // which is always read.
    auto firstPointsThenTheEnd = [](int count, int kept) {
        std::vector<float> xs;
        for (int i = 0; i + 1 < kept; ++i)
            xs.push_back(static_cast<float>(i) / static_cast<float>(count - 1));
        xs.push_back(1.0f);
        return xs;
    };
    // Ten thousand children in total, half text and half empty elements. None has a centerPointX,
    // so each one read becomes a point at x = 0.
    const auto textAndElements = juce::String::repeatedString("x<p/>", 5000);
    const struct
    {
        const char* what;
        juce::String children;
        std::vector<float> xs; // of the points read, in curve order
    } cases[] = {
        {"exactly the capacity", inOrder(capacity), firstPointsThenTheEnd(capacity, capacity)},
        {"50 more", inOrder(capacity + 50), firstPointsThenTheEnd(capacity + 50, capacity)},
        // Read first, sorted after: the points of the lowest x are not the ones kept.
        {"50 more in reverse order", inReverse(capacity + 50),
         [] {
             // In reverse, the first capacity − 1 children have indices capacity + 49 down to 51,
             // and the last child has index 0. After sorting, 0 comes first, followed by
             // 51/(capacity + 49) up to 1.
             std::vector<float> xs{0.0f};
             for (int i = capacity - 2; i >= 0; --i)
                 xs.push_back(static_cast<float>(capacity + 49 - i) / static_cast<float>(capacity + 49));
             return xs;
         }()},
        {"text and elements, then an end point", "<envelope>" + textAndElements + point(1.0f, 0.5f) + "</envelope>",
         [] {
             std::vector<float> xs(capacity, 0.0f);
             xs.back() = 1.0f;
             return xs;
         }()},
        {"text and elements only", "<envelope>" + textAndElements + "</envelope>", std::vector<float>(capacity, 0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FreeEnvelope envelope;
        PresetSections::readEnvelope(*document(c.children), envelope);

        const auto points = envelope.getPoints();
        ASSERT_EQ(points.size(), c.xs.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            // The document holds x to about six digits; neighbouring points lie over 0.004 apart.
            EXPECT_NEAR(points[i].centerPointX, c.xs[i], 1e-5) << i;
            // Whatever the read flags were, only the first point in curve order is a start and
            // only the last is an end.
            EXPECT_EQ(points[i].isStartPoint, i == 0) << i;
            EXPECT_EQ(points[i].isEndPoint, i + 1 == points.size()) << i;
        }
    }
}

// Steps are prefilled with 0.9 so that a 0 can only come from the reader: a step missing from the
// document is cleared, not left as it was.
TEST(PresetEnvelopeSection, StepsAreLimitedAndMissingOnesAreZero)
{
    const struct
    {
        const char* name;
        juce::String children;
        std::array<float, 4> firstFour;
        float last;
    } cases[] = {
        {"no steps child", "", {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
        {"values beyond -1..1 and not finite",
         "<steps><step value=\"2.5\"/><step value=\"-7\"/><step value=\"nan\"/><step value=\"-0.25\"/></steps>",
         {1.0f, -1.0f, 0.0f, -0.25f},
         0.0f},
        {"any tag, a missing value", "<steps><x value=\"0.5\"/><step/></steps>", {0.5f, 0.0f, 0.0f, 0.0f}, 0.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FreeEnvelope envelope;
        // Starting every step at 0.9 means a leftover value would fail the 0.0 expectations.
        for (auto& step : envelope.steps)
            step = 0.9f;
        PresetSections::readEnvelope(*document(c.children), envelope);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(envelope.steps[i].load(), c.firstFour[i]) << i;
        EXPECT_EQ(envelope.steps[15].load(), c.last);
    }

    // Twenty step children holding i/20; step 15 must be 15/20 = 0.75. This shows that children
    // are read by position and that those past the last step are ignored.
    juce::String twenty = "<steps>";
    for (int i = 0; i < 20; ++i)
        twenty << "<step value=\"" << juce::String(static_cast<double>(i) / 20.0) << "\"/>";
    twenty << "</steps>";
    FreeEnvelope envelope;
    PresetSections::readEnvelope(*document(twenty), envelope);
    EXPECT_FLOAT_EQ(envelope.steps[15].load(), 0.75f);
}

// A read curve is what the audio side evaluates: a rise from 0 to 1 with flat handles is
// the smooth step, at 0.5 in the middle and 0.15625 a quarter of the way.
TEST(PresetEnvelopeSection, ReadCurveReachesTheEvaluation)
{
    FreeEnvelope envelope;
    // The envelope is set to unipolar so that the curve's 0 to 1 range can be compared directly
    // with the expected values.
    envelope.unipolar = true;
    PresetSections::readEnvelope(*document("<envelope>"
                                           "<splinePoint isStartPoint=\"1\" controlPointRightX=\"0.3\"/>"
                                           "<splinePoint isEndPoint=\"1\" centerPointX=\"1\" centerPointY=\"1\" "
                                           "controlPointLeftX=\"0.7\" controlPointLeftY=\"1\" "
                                           "controlPointRightX=\"1\" controlPointRightY=\"1\"/>"
                                           "</envelope>"),
                                 envelope);
    // valueAt is only called after acquirePoints, so the points it evaluates are the ones the
    // reader set. 0.15625 is 3·0.25² − 2·0.25³.
    envelope.acquirePoints();
    EXPECT_NEAR(envelope.valueAt(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(envelope.valueAt(0.25f), 0.15625f, 1e-6f);
}

TEST(PresetEnvelopeSection, WriterListsPointsInCurveOrderWithTheirKeys)
{
    FreeEnvelope envelope;
    // The points are given out of order, so the writer's output shows the sorted curve and not the
    // document's order.
    PresetSections::readEnvelope(*document("<envelope>" + point(1.0f, 0.1f, "isEndPoint=\"1\"") +
                                           point(0.0f, 0.2f, "isStartPoint=\"1\"") + point(0.6f, 0.3f) + "</envelope>"),
                                 envelope);

    juce::XmlElement root("Quib-One");
    PresetSections::writeEnvelope(root, envelope);
    // The writer adds exactly two children to the root, the envelope curve and its steps, and
    // nothing else.
    ASSERT_EQ(root.getNumChildElements(), 2);
    const auto* curve = root.getChildByName("envelope");
    ASSERT_EQ(curve->getNumChildElements(), 3);
    const char* const keys[] = {"isStartPoint",      "isEndPoint",        "centerPointX",       "centerPointY",
                                "controlPointLeftX", "controlPointLeftY", "controlPointRightX", "controlPointRightY"};
    const auto* middle = curve->getChildElement(1);
    EXPECT_EQ(middle->getTagName(), "splinePoint");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(middle->getAttributeName(i), keys[i]);
    EXPECT_EQ(curve->getChildElement(0)->getStringAttribute("isStartPoint"), "1");
    // The middle point is 0.6 once sorted; widened to double it is written as 0.6000000238418579,
    // the same number form the root's parameters use.
    EXPECT_EQ(middle->getStringAttribute("centerPointX"), "0.6000000238418579");
    EXPECT_EQ(curve->getChildElement(2)->getStringAttribute("isEndPoint"), "1");
    EXPECT_EQ(root.getChildByName("steps")->getNumChildElements(), FreeEnvelope::numSteps);
}
