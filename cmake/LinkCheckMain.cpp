// The program of a link check (cmake/ZkLinkCheck.cmake): it does nothing; that it links at all
// is the check.
int main()
{
    return 0;
}
