// The modulation connections in a preset document, read into and written from a matrix.
#include "engine/ParamListener.h"
#include "engine/modulation/ModMatrix.h"
#include "processor/PresetSections.h"
#include "support/ParameterFixture.h"

#include <gtest/gtest.h>

#include <limits>

// Feeds the reader a document with good, out-of-range and malformed connections, then checks which
// ones survive, the values they hold, and how they are written back out.
TEST(PresetMatrixSection, ConnectionsAreCheckedAndDepthsDerived)
{
    ParameterOnlyProcessor processor;
    // The matrix reaches the parameters through a listener bound to the processor's state and its
    // legacy flag.
    ParamListener listener(processor.state(), processor.params.legacyMode);
    ModMatrix matrix(listener);

    const auto document =
        juce::parseXML("<Quib-One><matrix>"
                       "<connection source=\"3\" target=\"15\" amountsource=\"6\" snap=\"1\" modIntensity=\"0.75\"/>"
                       "<connection source=\"1\" target=\"2\" modIntensity=\"0.25\"/>"
                       "<connection source=\"26\" target=\"2\"/>"
                       "<connection source=\"1\" target=\"31\"/>"
                       "<connection source=\"-1\" target=\"2\"/>"
                       "<connection source=\"1\" target=\"3\" amountsource=\"99\"/>"
                       "<other source=\"4\" target=\"5\" modIntensity=\"nan\"/>"
                       "<connection source=\"5\" target=\"6\" modIntensity=\"3\"/>"
                       "<connection source=\"6\" target=\"7\" modIntensity=\"-2\"/>"
                       "<connection source=\"7\" target=\"8\" modIntensity=\"1.5\"/>"
                       "<connection source=\"8\" target=\"9\" modIntensity=\"1e30\"/>"
                       "<connection source=\"9\" target=\"10\" modIntensity=\"-1e300\"/>"
                       "</matrix></Quib-One>");
    PresetSections::readMatrix(*document, &matrix);

    const auto connections = matrix.getConnections();
    // Twelve elements go in. The four whose source, target or amount source is out of range (26,
    // 31, -1, 99) are dropped. The element named other is still read, so the element name is not
    // checked.
    ASSERT_EQ(connections.size(), 8);
    // Rows are in document order. A missing amount source reads as 13, and a missing or non-finite
    // intensity reads as 0.5, which gives depth 0. The intensity 1e30 is kept, but its depth stops
    // at maxDepth. -1e300, past the float range, is stored as the lowest float.
    const struct
    {
        int source, target, amountsource;
        bool snap;
        float intensity, depth;
    } expected[] = {{3, 15, 6, true, 0.75f, 0.25f},
                    {1, 2, 13, false, 0.25f, -0.25f},
                    {4, 5, 13, false, 0.5f, 0.0f},
                    // An amount beyond the knob's range is kept and follows the same curve,
                    // its depth bounded far out.
                    {5, 6, 13, false, 3.0f, 25.0f},
                    {6, 7, 13, false, -2.0f, -25.0f},
                    {7, 8, 13, false, 1.5f, 4.0f},
                    {8, 9, 13, false, 1e30f, MatrixConnection::maxDepth},
                    {9, 10, 13, false, -std::numeric_limits<float>::max(), -MatrixConnection::maxDepth}};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(connections[i].source, expected[i].source) << i;
        EXPECT_EQ(connections[i].target, expected[i].target) << i;
        EXPECT_EQ(connections[i].amountsource, expected[i].amountsource) << i;
        EXPECT_EQ(connections[i].snap, expected[i].snap) << i;
        EXPECT_FLOAT_EQ(connections[i].modIntensity, expected[i].intensity) << i;
        EXPECT_FLOAT_EQ(connections[i].depth, expected[i].depth) << i;
    }

    juce::XmlElement written("Quib-One");
    PresetSections::writeMatrix(written, &matrix);
    const auto* first = written.getChildByName("matrix")->getChildElement(0);
    // The written attributes keep a fixed order with snap fourth, and the intensity is written in
    // its short form.
    EXPECT_EQ(first->getAttributeName(3), "snap");
    EXPECT_EQ(first->getStringAttribute("modIntensity"), "0.75");

    // No "matrix" child empties the matrix.
    PresetSections::readMatrix(juce::XmlElement("Quib-One"), &matrix);
    EXPECT_EQ(matrix.getNumConnections(), 0);
}
