// Compiles GoogleTest's and GoogleMock's headers once; every test program reuses the result.
int main()
{
    return 0;
}
