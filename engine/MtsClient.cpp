/*
 * Answers as though no tuning master were present: no master, zero retuning, empty name.
 */
#include "engine/MtsClient.h"

MtsClient::MtsClient() = default;
MtsClient::~MtsClient() = default;

bool MtsClient::hasMaster() const
{
    return false;
}

void MtsClient::refresh() {}

float MtsClient::retuning(int) const
{
    return 0.0f;
}

juce::String MtsClient::getScaleName() const
{
    return {};
}
