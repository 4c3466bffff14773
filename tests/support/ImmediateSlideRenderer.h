#pragma once

#include "player/SlideRendering.h"

// Renders at once on the calling thread and emits before returning, so a test sees each
// slide as soon as the show asks for it; counts the requests.
class ImmediateSlideRenderer final : public SlideRenderer {
public:
    using SlideRenderer::SlideRenderer;
    int requests = 0;
    void request(int ticket, const RenderRequest& request) override {
        ++requests;
        emit rendered(ticket, RenderSlide(request));
    }
};
