#pragma once

// The program's about box: the library's about box with the program's picture, drawn
// opaque so that the picture's own background shows under every theme.

#include "FZBXAboutVCL.h"

class TfmAboutHVWorkbench : public TfmZBAbout
{
    Q_OBJECT

public:
    explicit TfmAboutHVWorkbench(TComponentCore *owner);

    // The library's creation, then the program's picture.
    void FormCreate(QObject *Sender);
};
