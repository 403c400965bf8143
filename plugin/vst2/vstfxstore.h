// Bank record of the VST2 chunk format, as the VST3 wrapper writes it in front of the
// state so that a VST3 build can take over projects saved with the VST2 build. The
// wrapper includes this inside its own namespace, so it declares types only.
#pragma once

struct fxProgram;

struct fxBank
{
    int chunkMagic; // 'CcnK'
    int byteSize;   // size of the bank after these 8 bytes
    int fxMagic;    // 'FBCh' for an opaque chunk
    int version;
    int fxID; // the plug-in's unique id
    int fxVersion;
    int numPrograms;
    char future[128];

    union
    {
        struct
        {
            int size;
            char chunk[8];
        } data;
    } content;
};
