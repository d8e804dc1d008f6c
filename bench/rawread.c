/* The reading floor of the benchmarks: the statements of a text read with SQLite's own C
 * interface, every column of every row taken through the accessor of its type, as a dataset
 * has to. Nothing is kept. Usage: trovadex_rawread FILE SQL [RUNS [program]], where SQL is the
 * text itself or @ and the name of a file that holds it; with "program" the file
 * is opened as the program opens it (read and write, with its page cache and memory-mapped
 * reads), else bare (read-only, SQLite's defaults). Prints the seconds of each run, one per
 * line, then the rows and the bytes of text and blob it saw. */
#include <sqlite3.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s FILE SQL [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? atoi(argv[3]) : 1;
    const int asProgram = argc > 4 && strcmp(argv[4], "program") == 0;
    sqlite3* db = NULL;
    if (sqlite3_open_v2(argv[1], &db, asProgram ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, NULL) != SQLITE_OK) {
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    /* The pragmas every connection of the program sets (data/Connection). */
    if (asProgram
        && sqlite3_exec(db,
                        "pragma journal_mode=wal; pragma busy_timeout=500; pragma foreign_keys = 1; "
                        "pragma cache_size = -32768; pragma mmap_size = 268435456;",
                        NULL, NULL, NULL)
            != SQLITE_OK) {
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    const char* text = argv[2];
    char* read = NULL;
    if (text[0] == '@') {
        FILE* f = fopen(text + 1, "rb");
        long size = -1;
        if (f && fseek(f, 0, SEEK_END) == 0)
            size = ftell(f);
        if (size < 0 || fseek(f, 0, SEEK_SET) != 0 || !(read = malloc((size_t)size + 1))
            || fread(read, 1, (size_t)size, f) != (size_t)size) {
            fprintf(stderr, "cannot read %s\n", text + 1);
            return 1;
        }
        read[size] = 0;
        fclose(f);
        text = read;
    }
    long long rows = 0;
    long long bytes = 0;
    long long sum = 0;
    double real = 0;
    for (int run = 0; run < runs; ++run) {
        const double start = now();
        rows = 0;
        bytes = 0;
        const char* next = text;
        while (*next) {
            sqlite3_stmt* st = NULL;
            if (sqlite3_prepare_v2(db, next, -1, &st, &next) != SQLITE_OK) {
                fprintf(stderr, "%s\n", sqlite3_errmsg(db));
                return 1;
            }
            if (!st)
                continue; /* white space or a comment */
            const int columns = sqlite3_column_count(st);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c) {
                    switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER:
                        sum += sqlite3_column_int64(st, c);
                        break;
                    case SQLITE_FLOAT:
                        real += sqlite3_column_double(st, c);
                        break;
                    case SQLITE_TEXT:
                        sum += sqlite3_column_text(st, c)[0];
                        bytes += sqlite3_column_bytes(st, c);
                        break;
                    case SQLITE_BLOB:
                        sum += sqlite3_column_blob(st, c) != NULL;
                        bytes += sqlite3_column_bytes(st, c);
                        break;
                    default:
                        break;
                    }
                }
                ++rows;
            }
            if (rc != SQLITE_DONE) {
                fprintf(stderr, "%s\n", sqlite3_errmsg(db));
                return 1;
            }
            sqlite3_finalize(st);
        }
        printf("%.6f\n", now() - start);
    }
    /* The sums keep the compiler from dropping the reads. */
    printf("rows %lld bytes %lld check %lld %g\n", rows, bytes, sum, real);
    sqlite3_close(db);
    free(read);
    return 0;
}
