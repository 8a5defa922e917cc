// Closes VerbBodies.h.
#undef SRV_OWN
#undef SRV_FWD
