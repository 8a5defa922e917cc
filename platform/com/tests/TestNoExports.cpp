// A shared library that is no COM server: it exports none of the entry points.
extern "C" int ZelComTestNotAServer()
{
    return 1;
}
