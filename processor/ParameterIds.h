// The program's vocabulary: every parameter ID, settings key and preset metadata word, in
// one fixed order. Entries 0..169 are the host parameters' IDs (engine/ParameterId.h, where
// the engine can name them too), 170..182 the processor's and the editor's other keys.
#pragma once

#include "engine/ParameterId.h"

#include <array>

namespace ParameterIds
{

// The keys and words after the parameters.
inline constexpr const char* brenor = "brenor"; // product word and preset file extension
inline constexpr const char* tuningDirectory = "tuningDirectory";
inline constexpr const char* backgroundcolour = "backgroundcolour";
inline constexpr const char* textcolour = "textcolour";
inline constexpr const char* bordercolour = "bordercolour";
inline constexpr const char* sliderarccolour = "sliderarccolour";
inline constexpr const char* cablealpha = "cablealpha";
inline constexpr const char* defaultWord = "default";
inline constexpr const char* author = "author";
inline constexpr const char* soundbank = "soundbank";
inline constexpr const char* tags = "tags";
inline constexpr const char* description = "description";
inline constexpr const char* BrowserScale = "BrowserScale";

#define BRENOR_LIST_ID(name) name,
inline constexpr std::array<const char*, 183> all = {BRENOR_PARAMETER_IDS(BRENOR_LIST_ID) brenor,
                                                     tuningDirectory,
                                                     backgroundcolour,
                                                     textcolour,
                                                     bordercolour,
                                                     sliderarccolour,
                                                     cablealpha,
                                                     defaultWord,
                                                     author,
                                                     soundbank,
                                                     tags,
                                                     description,
                                                     BrowserScale};
#undef BRENOR_LIST_ID

} // namespace ParameterIds
