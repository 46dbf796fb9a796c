// The one source of the layer checks' shared libraries (cmake/QvLayers.cmake): each is
// made of one layer's library linked whole over the layers below it, so that a call to
// a higher layer leaves a symbol undefined and the link fails.
