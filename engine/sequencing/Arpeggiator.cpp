/*
 * Turns the held keys into a note pattern and plays it one entry per clock step. Each added or
 * removed key rebuilds the whole pattern from heldNotes, mode and range. playStep reads pattern
 * and patternCount, and wraps playIndex when a rebuild has shortened the pattern.
 */
#include "engine/sequencing/Arpeggiator.h"

#include <algorithm>
#include <functional>

void Arpeggiator::addHeldNote(int note)
{
    heldNotes.addToFront(note);
    buildPattern();
}

void Arpeggiator::removeHeldNote(int note)
{
    heldNotes.remove(note);
    buildPattern();
}

void Arpeggiator::clear()
{
    heldNotes.clear();
    patternCount = 0;
}

void Arpeggiator::buildPattern()
{
    const int n = heldNotes.size();
    const int currentMode = std::clamp(mode.load(), 0, numModes - 1);
    const int octaves = std::clamp(range.load(), 0, 2);

    auto* work = workArea.data();
    std::copy(heldNotes.begin(), heldNotes.end(), work);

    switch (currentMode)
    {
        case 0:
        case 6:
            // Modes 0 and 6 sort high to low, mode 4 keeps the list order, and the rest sort low
            // to high.
            std::sort(work, work + n, std::greater<int>());
            break;
        case 4:
            break; // as played, most recent first
        default:
            std::sort(work, work + n);
            break;
    }

    // Octave copies go down in modes 2 and 6 and up in the others; e.g. 60,64 at range 1 in mode 5
    // becomes 60,64,72,76.
    const int shift = (currentMode == 2 || currentMode == 6) ? -12 : 12;
    for (int octave = 1; octave <= octaves; ++octave)
        for (int i = 0; i < n; ++i)
            work[octave * n + i] = work[i] + octave * shift;
    const int m = n * (octaves + 1);

    int total = m;
    if (currentMode == 3)
    {
        // Mode 3 appends the whole run reversed, so the top and bottom notes each play twice in a
        // row.
        for (int i = 0; i < m; ++i)
            work[m + i] = work[m - 1 - i];
        total = 2 * m;
    }
    else if (currentMode == 1 && m > 2)
    {
        // Back down without repeating the top and the bottom note.
        for (int i = m - 2; i >= 1; --i)
            work[total++] = work[i];
    }

    std::copy(work, work + total, pattern.begin());
    patternCount = total;
}

void Arpeggiator::playStep()
{
    if (patternCount <= 0)
    {
        playIndex = 0;
        voiceManager.releaseGatedVoices();
        voiceManager.clearHeldNotes();
        return;
    }

    // A rebuild may have left playIndex past the new end, so play restarts at the first entry.
    if (playIndex >= patternCount || playIndex < 0)
        playIndex = 0;
    const int note = pattern[static_cast<size_t>(playIndex++)];
    voiceManager.releaseGatedVoices();
    voiceManager.clearHeldNotes();
    voiceManager.noteOn(0, note, velocity);
    // A set velocity lasts for one note only; later steps play at 1.
    velocity = 1.0f;
}
