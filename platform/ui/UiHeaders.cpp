// Compiles Qt's Widgets headers once; every window library reuses the result.
