// What the colour dialog and the options menu call after the user colours changed: the main
// panel then applies the scheme to the whole editor.
#pragma once

class QuibColourComponent
{
public:
    virtual ~QuibColourComponent() = default;
    virtual void colourChanged() = 0;
};
