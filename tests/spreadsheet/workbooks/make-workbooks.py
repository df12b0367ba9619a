#!/usr/bin/python3
# Writes the workbooks of independent writers that tst_spreadsheetreader reads (Debian's
# python3-xlwt and python3-openpyxl). They are kept in the tree, so that the test reads the same
# bytes on every system, Windows under Wine included; run this again only to change them.
import os
import openpyxl
import xlwt

here = os.path.dirname(os.path.abspath(__file__))

# Shared strings (Turkish, and one long enough to be split by CONTINUE records), whole and
# decimal numbers, a boolean, empty cells between.
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Liste')
sheet.write(0, 0, 'Ürün Kodu'); sheet.write(0, 1, 'Miktar')
sheet.write(1, 0, 'ŞİŞ-1'); sheet.write(1, 1, 2)
for i in range(2, 700):
    sheet.write(i, 0, 'KOD-%d-ğüşıöç' % i); sheet.write(i, 1, i)
sheet.write(700, 0, 'Ş' * 9000); sheet.write(700, 3, 2.5)
sheet.write(701, 0, True); sheet.write(702, 1, 'x' * 20000)
book.save(os.path.join(here, 'xlwt-list.xls'))

# Shared and inline strings, numbers, an empty row between.
book = openpyxl.Workbook()
sheet = book.active
sheet.append(['Ürün Kodu', 'Miktar'])
sheet.append(['ŞİŞ-1', 2])
sheet['A4'] = 'x'; sheet['C4'] = 2.5
book.save(os.path.join(here, 'openpyxl-list.xlsx'))
