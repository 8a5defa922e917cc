// Writes ModemAnswerFuzz's seeds: the module's and the cellular modem's answers, each as it
// comes after CONNECT (argument: the seed folder).
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: ModemAnswerSeeder <seed-folder>\n");
        return 2;
    }
    const char* answers[] = {
        "ENTER PASSWORD\r\n",
        "PASSWORD OK\r\n",
        "INCORRECT PASSWORD\r\n",
        "SECURITY CALLBACK ENABLED  CALLBACK OK\r\n",
        "SECURITY CALLBACK ENABLED  ENTER NUMBER:\r\n",
        "CALLBACK OK\r\n",
        "CALLBACK ABORT\r\n",
        "OK\r\n",
        "+CME ERROR: 16\r\n",
        "ERROR\r\n",
        "\r\n0\r\n",
    };
    int n = 0;
    for (const char* answer : answers)
    {
        if (FILE* f = std::fopen((std::string(argv[1]) + "/answer-" + std::to_string(n++)).c_str(), "wb"))
        {
            std::fputs(answer, f);
            std::fclose(f);
        }
    }
    return 0;
}
