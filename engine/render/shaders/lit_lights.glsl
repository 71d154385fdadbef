// Put before lit.frag: the variant that lights each pixel by the lights of its instance list
// (the other one, for instances no light of their own reaches, leaves the loop out: on a
// software rasteriser the loop alone costs a third of the pass).
#define PER_PIXEL_LIGHTS 1
