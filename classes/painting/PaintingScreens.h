// How the painting screens reach the gallery.
#pragma once

// Replaces the running scene with the gallery on one of its tabs.
void openPaintingGallery(int tab);
