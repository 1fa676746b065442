"""The text-encoding check on small trees: what it must find and what it must pass."""
import importlib.util
import os
import tempfile
import unittest

TOOLS = os.environ.get('ZEMRA_TOOLS_DIR', os.path.join(os.path.dirname(__file__), '..', '..', 'tools'))
spec = importlib.util.spec_from_file_location('check_text_encoding', os.path.join(TOOLS, 'check_text_encoding.py'))
check_text_encoding = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_text_encoding)


class TextEncodingCheck(unittest.TestCase):
    def faults(self, name, data):
        root = tempfile.TemporaryDirectory()
        self.addCleanup(root.cleanup)
        files = {'tools/layers.txt': b'platform\nplugins # readers\n', name: data}
        for rel, content in files.items():
            path = os.path.join(root.name, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as f:
                f.write(content)
        return check_text_encoding.check(root.name)

    def test_cases(self):
        cases = [
            # (what, file, bytes, faults)
            ('UTF-8 in a message', 'plugins/t/texts.h', 'const char* k = "Bild zu gro\u00df!";\n'.encode(), 1),
            ('each literal told', 'plugins/t/texts.h', '"f\u00fcr" "\u00e4"\n'.encode(), 2),
            ('the byte written out', 'plugins/t/texts.h', b'const char* k = "Bild zu gro\\xdf!";\n', 0),
            ('a character literal', 'platform/a.cpp', "char c = '\u00e4';\n".encode(), 1),
            ('a raw string', 'platform/a.cpp', 'auto s = R"x(gr\u00f6\u00dfe)x";\n'.encode(), 1),
            ('a raw Windows-1252 byte', 'platform/a.cpp', b'"gro\xdf"\n', 1),
            ('comments may hold anything', 'platform/a.cpp',
             '// gro\u00df\n/* "f\u00fcr" */ int a = 1\'000; // "\u00fc"\n'.encode(), 0),
            ('a quote inside a literal', 'platform/a.cpp', b'"a \\" b" "\xc3\xbc"\n', 1),
            ('folders that are no layer', 'tests/a.cpp', '"\u00fc"\n'.encode(), 0),
            ('a script spells letters out', 'plugins/t/t.rc', 'LTEXT "Gr\u00f6\u00dfe", -1\n'.encode(), 0),
            ('a letter Windows-1252 lacks', 'plugins/t/t.rc', 'LTEXT "\u0151", -1\n'.encode(), 1),
            ('a string table', 'resources/strings.txt', '# f\u00fcr\n5 f\u00fcr\n'.encode(), 1),
            ('an ASCII string table', 'resources/strings.txt', b'# notes\n5 Information\n', 0),
        ]
        for what, name, data, count in cases:
            with self.subTest(what):
                self.assertEqual(len(self.faults(name, data)), count, self.faults(name, data))

    def test_the_fault_names_file_and_line(self):
        faults = self.faults('plugins/t/texts.h', '\n\n"unterst\u00fctzt"\n'.encode())
        self.assertEqual(len(faults), 1)
        self.assertTrue(faults[0].startswith('plugins/t/texts.h:3: "unterst\u00fctzt"'), faults[0])


if __name__ == '__main__':
    unittest.main()
