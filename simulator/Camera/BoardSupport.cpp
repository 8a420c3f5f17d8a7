// Filled by the camera model.
